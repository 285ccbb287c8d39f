/*
 * Checks how the page orientation controller turns the host's resolution text into a frame size,
 * when it tells the host about orientation and lock, and how it fits an offscreen view. The plain
 * tests cover the two static helpers, the first fixture the controller with a recording host, and
 * the second fixture adds a view held by the director. A change of orientation is what sets things
 * moving: the host is told, its resolution is read and turned to the page, and the stored design
 * size and policy are applied to the view. The controller is a singleton, so the fixtures destroy
 * it before and after each test.
 */
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/document/BookDesignSize.h"
#include "player/media/PageOrientationController.h"

#include <gtest/gtest.h>

using engine::Size;

namespace {

// A fresh controller per test, answering through a recording host.
class OrientationControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PageOrientationController::destroyController();
        // A landscape answer, so a portrait page needs the two sides swapped and a landscape page
        // does not.
        host.answers.screenResolution = "1280,800";
        installHostBackend(&host);
    }
    void TearDown() override {
        PageOrientationController::destroyController();
        // The installed backend is a member of this fixture, so the pointer to it must be cleared
        // before the fixture is destroyed.
        installHostBackend(nullptr);
    }
    // Creates the controller if there is none. Code that must see whether one exists has to use
    // existingController instead.
    PageOrientationController* controller() { return PageOrientationController::sharedController(); }

    // A new fixture object is made for each test, so the recorded calls and the changed answers do
    // not carry over.
    RecordingHostBackend host;
};

TEST(ScreenResolutionText, ReadsTheIntegersBeforeAndAfterTheFirstComma) {
    struct Case {
        const char* text;
        Size expected;
    };
    // Each side is read as a leading integer: spaces before it are skipped and whatever follows
    // the digits is ignored, so "1920x,1080px" gives 1920 by 1080. A side without digits counts as
    // 0, and in "1,2,3" the second number ends at the second comma.
    const Case cases[] = {
        {"1280,800", {1280, 800}},
        {"800,1280", {800, 1280}},
        {" 1024 , 768", {1024, 768}},
        {"1920x,1080px", {1920, 1080}},
        {"1,2,3", {1, 2}},
        {"", {0, 0}},
        {"1280", {1280, 0}},
        {",800", {0, 800}},
        {"abc,def", {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageOrientationController::parseScreenResolution(c.text), c.expected)
            << '"' << c.text << '"';
    }
}

TEST(ScreenResolutionText, TurnsTheFrameToTheOrientation) {
    struct Case {
        Size resolution;
        PageOrientation orientation;
        Size expected;
    };
    // The sides are swapped only when they contradict the orientation: 1280x800 becomes 800x1280
    // for portrait, but 800x1280 is left alone. Upside-down and left variants follow their base
    // orientation, and an unspecified orientation returns the resolution as it came.
    const Case cases[] = {
        {{1280, 800}, PageOrientationPortrait, {800, 1280}},
        {{1280, 800}, PageOrientationPortraitUpsideDown, {800, 1280}},
        {{1280, 800}, PageOrientationLandscape, {1280, 800}},
        {{800, 1280}, PageOrientationLandscape, {1280, 800}},
        {{800, 1280}, PageOrientationLandscapeLeft, {1280, 800}},
        {{800, 1280}, PageOrientationPortrait, {800, 1280}},
        {{800, 1280}, PageOrientationUnspecified, {800, 1280}},
        {{1280, 800}, PageOrientationUnspecified, {1280, 800}},
    };
    for (const Case& c : cases) {
        const Size frame = PageOrientationController::frameSizeForOrientation(c.resolution, c.orientation);
        EXPECT_EQ(frame, c.expected) << c.resolution.width << "x" << c.resolution.height << " orientation "
                                     << c.orientation;
    }
}

TEST_F(OrientationControllerTest, StartsWithTheLandscapeDesignSizeFitAndUnlocked) {
    // These defaults hold before any page or book has set a value; the view tests below rely on
    // the 1024 by 768 design size.
    EXPECT_EQ(controller()->getDesignWidth(), 1024);
    EXPECT_EQ(controller()->getDesignHeight(), 768);
    EXPECT_EQ(controller()->getCurrentResolutionPolicy(), ViewTypeFit);
    EXPECT_EQ(controller()->getCurrentPageOrientation(), PageOrientationUnspecified);
    EXPECT_FALSE(controller()->getIsLocked());
}

TEST_F(OrientationControllerTest, AnUnspecifiedPolicyIsStoredAsFit) {
    // Only the unspecified value is replaced; the fill and stretch policies are stored as given.
    controller()->setCurrentResolutionPolicy(ViewTypeUnspecified);
    EXPECT_EQ(controller()->getCurrentResolutionPolicy(), ViewTypeFit);
    controller()->setCurrentResolutionPolicy(ViewTypeFill);
    EXPECT_EQ(controller()->getCurrentResolutionPolicy(), ViewTypeFill);
    controller()->setCurrentResolutionPolicy(ViewTypeStretch);
    EXPECT_EQ(controller()->getCurrentResolutionPolicy(), ViewTypeStretch);
}

TEST_F(OrientationControllerTest, TheHostIsToldOnlyOnAChangeOfOrientation) {
    controller()->setPageOrientation(PageOrientationLandscape);
    // The first call is a change from the unspecified starting state. The repeat changes nothing,
    // so it neither tells the host again nor asks for the resolution a second time.
    controller()->setPageOrientation(PageOrientationLandscape);
    ASSERT_EQ(host.count("setScreenOrientation"), 1);
    EXPECT_EQ(host.last("setScreenOrientation")->args[0], "true");
    EXPECT_EQ(host.count("getScreenResolution"), 1);

    controller()->setPageOrientation(PageOrientationPortrait);
    EXPECT_EQ(host.count("setScreenOrientation"), 2);
    EXPECT_EQ(host.last("setScreenOrientation")->args[0], "false");
    EXPECT_EQ(controller()->getCurrentPageOrientation(), PageOrientationPortrait);
}

TEST_F(OrientationControllerTest, LandscapeLeftIsLandscapeAndUpsideDownIsPortrait) {
    // The host gets a single flag, true for landscape and false for portrait, so the left and
    // upside-down variants cannot be told apart on its side.
    controller()->setPageOrientation(PageOrientationLandscapeLeft);
    EXPECT_EQ(host.last("setScreenOrientation")->args[0], "true");
    controller()->setPageOrientation(PageOrientationPortraitUpsideDown);
    EXPECT_EQ(host.last("setScreenOrientation")->args[0], "false");
}

TEST_F(OrientationControllerTest, TheFirstUnspecifiedPageTellsTheHostNothing) {
    // A fresh controller is already unspecified, so this is no change and returns before any host
    // call.
    controller()->setPageOrientation(PageOrientationUnspecified);
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(OrientationControllerTest, OnlyLockTypeOneLocks) {
    // A locking case comes before each of the two that unlock, so each false result is a real
    // change and not left over from the case before.
    const struct {
        PageOrientationLockType type;
        bool locked;
    } cases[] = {{PageOrientationLocked, true},
                 {PageOrientationNotLocked, false},
                 {PageOrientationLocked, true},
                 {PageOrientationLockUnspecified, false}};
    for (const auto& c : cases) {
        controller()->setPageLocking(c.type);
        EXPECT_EQ(controller()->getIsLocked(), c.locked) << c.type;
        EXPECT_EQ(host.last("setScreenOrientationLock")->args[0], c.locked ? "true" : "false") << c.type;
    }
    EXPECT_EQ(host.count("setScreenOrientationLock"), 4);
}

TEST_F(OrientationControllerTest, TheBookDesignSizeReachesTheControllerThroughTheReaderHook) {
    // The handler is shared by the whole process, so the test clears it at the end; otherwise a
    // later publish would still reach the controller.
    BookDesignSize::setHandler(
        [](int width, int height) { PageOrientationController::setPageDesignResolutionSize(width, height); });
    // The sides are the reverse of the default 1024 by 768, so an ignored call would show.
    BookDesignSize::publish(768, 1024);
    EXPECT_EQ(controller()->getDesignWidth(), 768);
    EXPECT_EQ(controller()->getDesignHeight(), 1024);
    BookDesignSize::setHandler({});
}

TEST_F(OrientationControllerTest, DestroyingTheControllerClearsTheSingleton) {
    controller()->setPageLocking(PageOrientationLocked);
    PageOrientationController::destroyController();
    // This check has to come before the next call of controller(), which would create a new
    // instance. That new one then starts unlocked, although the old one was locked.
    EXPECT_EQ(PageOrientationController::existingController(), nullptr);
    EXPECT_FALSE(controller()->getIsLocked());
}

TEST_F(OrientationControllerTest, TheDeviceOrientationIsTheHostsAnswerInPageOrientationNumbers) {
    // Answers that match a page orientation number are passed on; others, such as 7 or -1, become
    // unspecified. One controller serves all the cases, so the host's answer must be read afresh
    // on each call.
    const struct {
        int answer;
        PageOrientation expected;
    } cases[] = {{0, PageOrientationUnspecified},        {1, PageOrientationPortrait},
                 {2, PageOrientationPortraitUpsideDown}, {4, PageOrientationLandscape},
                 {7, PageOrientationUnspecified},        {-1, PageOrientationUnspecified}};
    for (const auto& c : cases) {
        host.answers.screenOrientation = c.answer;
        EXPECT_EQ(controller()->getCurrentDeviceOrientation(), c.expected) << c.answer;
    }
}

// The same controller fitting a real (offscreen) view.
class OrientationControllerViewTest : public OrientationControllerTest {
  protected:
    void SetUp() override {
        OrientationControllerTest::SetUp();
        view = engine::GLView::createOffscreen(Size(1024, 768));
        ASSERT_NE(view, nullptr);
        engine::Director::getInstance()->setOpenGLView(view);
        // Starts from a portrait design size, the opposite of the controller's default, so that a
        // test can tell whether the controller has applied its own.
        view->setDesignResolutionSize(768, 1024, engine::kResolutionShowAll);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        OrientationControllerTest::TearDown();
    }

    engine::GLView* view = nullptr; // autoreleased, then held by the director
};

TEST_F(OrientationControllerViewTest, TheFrameTakesTheHostResolutionTurnedToThePage) {
    const struct {
        const char* resolution;
        PageOrientation orientation;
        Size frame;
    } cases[] = {
        {"1280,800", PageOrientationPortrait, {800, 1280}},
        {"1280,800", PageOrientationLandscape, {1280, 800}},
        {"800,1280", PageOrientationLandscape, {1280, 800}},
        {"800,1280", PageOrientationPortraitUpsideDown, {800, 1280}},
    };
    for (const auto& c : cases) {
        // Without a new controller the third case would repeat the landscape orientation of the
        // second, count as no change and never read its own resolution.
        PageOrientationController::destroyController();
        host.answers.screenResolution = c.resolution;
        controller()->setPageOrientation(c.orientation);
        EXPECT_EQ(view->getFrameSize(), c.frame) << c.resolution << " orientation " << c.orientation;
        // Only the frame turns with the page. The design size stays 1024 by 768 for portrait pages
        // too.
        EXPECT_EQ(view->getDesignResolutionSize(), Size(1024, 768));
        EXPECT_EQ(view->getResolutionPolicy(), engine::kResolutionShowAll);
    }
}

TEST_F(OrientationControllerViewTest, ThePolicyOfAPageWithTheSameOrientationWaitsForTheNextTurn) {
    PageOrientationController::setPageDesignResolutionSize(800, 600);
    // Setting the policy only stores it; the turn to landscape on the next line applies it to the
    // view, where stretch becomes exact fit.
    controller()->setCurrentResolutionPolicy(ViewTypeStretch);
    controller()->setPageOrientation(PageOrientationLandscape);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(800, 600));
    EXPECT_EQ(view->getResolutionPolicy(), engine::kResolutionExactFit);

    controller()->setCurrentResolutionPolicy(ViewTypeFill);
    // The page is already landscape, so the view keeps exact fit although fill is now stored. The
    // turn to portrait below picks it up as no border and swaps the 1280x800 frame to 800x1280.
    controller()->setPageOrientation(PageOrientationLandscape);
    EXPECT_EQ(view->getResolutionPolicy(), engine::kResolutionExactFit);

    controller()->setPageOrientation(PageOrientationPortrait);
    EXPECT_EQ(view->getResolutionPolicy(), engine::kResolutionNoBorder);
    EXPECT_EQ(view->getFrameSize(), Size(800, 1280));
}

TEST_F(OrientationControllerViewTest, AnUnspecifiedOrientationKeepsTheFrame) {
    // Calls rotateScreen directly, because setPageOrientation would see no change on a fresh
    // controller and stop. The frame is kept, but the design size still moves from 768x1024 to the
    // controller's 1024x768.
    controller()->rotateScreen(PageOrientationUnspecified);
    EXPECT_EQ(view->getFrameSize(), Size(1024, 768));
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1024, 768));
    EXPECT_EQ(view->getResolutionPolicy(), engine::kResolutionShowAll);
}

TEST_F(OrientationControllerViewTest, AHostWithoutAResolutionKeepsTheFrame) {
    host.answers.screenResolution = "";
    // A missing resolution does not make the turn fail: the call returns true, the design size is
    // applied, the frame keeps its old size and one debug line goes to the host.
    EXPECT_TRUE(controller()->rotateScreen(PageOrientationPortrait));
    EXPECT_EQ(view->getFrameSize(), Size(1024, 768));
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1024, 768));
    EXPECT_EQ(host.count("printDebugLog"), 1);
}

} // namespace
