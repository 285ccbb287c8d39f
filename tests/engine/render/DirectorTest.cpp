// Scene switching order, pausing, stopping, ending; the view's scissor in points; message boxes
// and the assertion helper.
#include "RenderFixture.h"

#include "engine/platform/Assert.h"
#include "engine/platform/Clock.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Scene.h"

#include <GLES2/gl2.h>

namespace rendertest {

namespace {

// Each override calls the base class first and logs afterwards, so a line means that the base
// handling of that step is complete.
class RecordingScene : public Scene {
  public:
    RecordingScene(std::string name, std::vector<std::string>& log, bool transition = false)
        : m_name(std::move(name)), m_log(log), m_transition(transition) {}
    static RecordingScene* create(const std::string& name, std::vector<std::string>& log,
                                  bool transition = false) {
        auto* scene = new RecordingScene(name, log, transition);
        // Gives the creating reference to the autorelease pool. Tests hold plain pointers, and the
        // director has to retain a scene it keeps.
        scene->autorelease();
        return scene;
    }
    // The only thing that sets a "transition" apart here: the director asks it to decide who sends
    // the enter and exit notifications.
    bool isTransitionScene() const override { return m_transition; }
    void onEnter() override {
        Scene::onEnter();
        m_log.push_back(m_name + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        m_log.push_back(m_name + ".entered");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        m_log.push_back(m_name + ".exitStart");
    }
    void onExit() override {
        Scene::onExit();
        m_log.push_back(m_name + ".exit");
    }

  private:
    std::string m_name;
    // A reference to the fixture's log, shared by all scenes of a test.
    std::vector<std::string>& m_log;
    bool m_transition;
};

using Log = std::vector<std::string>;

// The log outlives the scenes: they still report while the director ends in TearDown.
class DirectorTest : public RenderTest {
  protected:
    Log log;
};

} // namespace

TEST_F(DirectorTest, ReplacingScenesSendsNotificationsInOrderAtTheNextFrame) {
    Director* director = Director::getInstance();
    RecordingScene* a = RecordingScene::create("a", log);
    director->runWithScene(a);
    EXPECT_EQ(director->getRunningScene(), nullptr) << "the switch waits for the frame";
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(log, (Log{"a.enter", "a.entered"}));

    log.clear();
    director->replaceScene(RecordingScene::create("b", log));
    director->mainLoop();
    // The outgoing scene gets both of its exit notifications before the incoming one hears
    // anything, so the two are never entered together.
    EXPECT_EQ(log, (Log{"a.exitStart", "a.exit", "b.enter", "b.entered"}));
}

TEST_F(DirectorTest, ATransitionSceneLeavesTheNotificationsToItself) {
    Director* director = Director::getInstance();
    director->runWithScene(RecordingScene::create("a", log));
    director->mainLoop();
    log.clear();

    // The transition enters like any scene; the outgoing scene hears nothing from the director.
    RecordingScene* transition = RecordingScene::create("t", log, true);
    director->replaceScene(transition);
    director->mainLoop();
    // Neither "a.exitStart" nor "a.exit" appears: telling the outgoing scene is left to the
    // transition.
    EXPECT_EQ(log, (Log{"t.enter", "t.entered"}));

    // When it finishes it replaces itself by the incoming scene, which it has already entered.
    log.clear();
    RecordingScene* b = RecordingScene::create("b", log);
    director->replaceScene(b);
    director->mainLoop();
    // b becomes the running scene without a "b.enter" line. Entering it again here would run its
    // enter handling twice in a real transition.
    EXPECT_EQ(log, (Log{"t.exitStart", "t.exit"}));
    EXPECT_EQ(director->getRunningScene(), b);
}

namespace {
// A running scene whose callback records the time step of every frame that runs it.
class DirectorSteps : public RenderTest {
  protected:
    // Runs the one frame that enters the scene. The callback does not fire in that frame, so steps
    // is still empty on return.
    Director* runCountingScene() {
        Director* director = Director::getInstance();
        Scene* scene = Scene::create();
        // The callback writes into the fixture through this, so the scene must not run after the
        // fixture is gone.
        scene->schedule([this](float dt) { steps.push_back(dt); }, "count");
        director->runWithScene(scene);
        director->mainLoop();
        return director;
    }
    std::vector<float> steps;
};
} // namespace

TEST_F(DirectorSteps, PausedDirectorDrawsButRunsNoCallbacks) {
    Director* director = runCountingScene();
    director->mainLoop();
    ASSERT_EQ(steps.size(), 1u) << "callbacks start the frame after the scene entered";
    EXPECT_TRUE(Clock::shared().isVirtual());
    // The virtual clock advances by a fixed interval, which makes the step exact whatever the
    // speed of the machine.
    EXPECT_FLOAT_EQ(steps[0], 1.0f / 60);

    director->pause();
    EXPECT_TRUE(director->isPaused());
    // Both values are read after the pause, so the differences below come from paused frames
    // alone.
    const unsigned frames = director->getTotalFrames();
    const double sceneTime = director->getSceneTime();
    director->mainLoop();
    EXPECT_EQ(steps.size(), 1u);
    // A paused frame is still drawn and counted; only the scene's callbacks and time stop.
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    EXPECT_EQ(director->getSceneTime(), sceneTime) << "the scene's time stands still";
    director->resume();
    director->mainLoop();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FLOAT_EQ(steps[1], 0.0f) << "the paused time is not handed on";

    director->stopAnimation();
    director->mainLoop();
    // One paused and one resumed frame make two. The loop call made while the animation was
    // stopped adds none.
    EXPECT_EQ(director->getTotalFrames(), frames + 2);
    director->startAnimation();
    director->mainLoop();
    EXPECT_EQ(director->getTotalFrames(), frames + 3);
}

TEST_F(DirectorSteps, APausedDirectorStepsOneFrameOfItsIntervalAtATime) {
    Director* director = runCountingScene();
    director->stepPausedFrame();
    director->mainLoop();
    // The one entry is the ordinary callback of this running frame; a step kept for later would
    // show as an extra entry after the pause.
    ASSERT_EQ(steps.size(), 1u) << "a step asked while running is no step";

    director->pause();
    const double sceneTime = director->getSceneTime();
    // Requests add up instead of merging. Of the three loops below, two run the callback and the
    // third does not, which makes 1 + 2 = 3 entries.
    director->stepPausedFrame();
    director->stepPausedFrame();
    for (int i = 0; i < 3; ++i)
        director->mainLoop();
    ASSERT_EQ(steps.size(), 3u) << "two steps, one a frame, then still";
    EXPECT_FLOAT_EQ(steps[1], 1.0f / 60) << "a step is the interval of before the pause";
    EXPECT_FLOAT_EQ(steps[2], 1.0f / 60);
    // Scene time advances by exactly the steps handed to the callbacks, here 2/60 of a second.
    EXPECT_NEAR(director->getSceneTime(), sceneTime + steps[1] + steps[2], 1e-9) << "the scene's time too";
    EXPECT_TRUE(director->isPaused());

    director->stepPausedFrame();
    director->resume();
    // Paused again so that a step surviving the resume would run in the next frame and be noticed.
    director->pause();
    director->mainLoop();
    EXPECT_EQ(steps.size(), 3u) << "resuming drops a step not run yet";
    director->resume();
}

TEST_F(DirectorTest, EndAskedDuringAFrameHappensAfterIt) {
    Director* director = Director::getInstance();
    RecordingScene* scene = RecordingScene::create("a", log);
    // Ends the director from inside its own frame, while the scheduler is still running this
    // scene's callback. Tearing down at once would destroy the scene under it.
    scene->schedule([&](float) { director->end(); }, "end");
    director->runWithScene(scene);
    director->mainLoop();
    // The first loop enters the scene and the second one fires the callback, so the end takes
    // place at the close of this call.
    director->mainLoop();
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    // Ending sends the running scene its exit notifications, although no other scene replaces it.
    EXPECT_EQ(log, (Log{"a.enter", "a.entered", "a.exitStart", "a.exit"}));
}

TEST_F(RenderTest, ScissorInPointsGoesThroughTheViewMapping) {
    m_view->setDesignResolutionSize(768, 1024, kResolutionShowAll);
    glEnable(GL_SCISSOR_TEST);
    m_view->setScissorInPoints(100, 200, 300, 400);
    EXPECT_TRUE(m_view->isScissorEnabled());
    GLint box[4] = {};
    // Reads the box from GL itself, so the test checks what was really set and not what the view
    // remembers.
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // Scale 0.75, viewport origin (224, 0).
    EXPECT_EQ(box[0], 224 + 75);
    // The origin is 200 * 0.75 = 150 and the size 300 * 0.75 = 225 by 400 * 0.75 = 300. Only the
    // origin takes the viewport offset.
    EXPECT_EQ(box[1], 150);
    EXPECT_EQ(box[2], 225);
    EXPECT_EQ(box[3], 300);
    const Rect r = m_view->getScissorRect();
    // The way back starts from whole pixels, so it may be off by up to a point.
    EXPECT_NEAR(r.origin.x, 100, 1);
    EXPECT_NEAR(r.size.height, 400, 1);
    glDisable(GL_SCISSOR_TEST);
    // The view follows GL's own switch: the test turned it on and off without going through the
    // view.
    EXPECT_FALSE(m_view->isScissorEnabled());
}

TEST(GLViewMapping, ScreenPixelsAndDesignPointsConvertBothWays) {
    GLView* view = GLView::createWithHostSurface(Size(1024, 768));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1024, 768)) << "before a design resolution: the frame";
    // Show-all takes the smaller of 1024 / 768 and 768 / 1024, so 0.75. The picture is 768 * 0.75
    // = 576 pixels wide and sits (1024 - 576) / 2 = 224 from the left.
    view->setDesignResolutionSize(768, 1024, kResolutionShowAll);
    // The top-left corner of the letter-boxed area is the design point (0, 1024).
    const Point topLeft = view->convertScreenToGL(Point(224, 0));
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 1024, 1e-3);
    // The centre maps to 384 * 0.75 + 224 = 512 across. Down the screen it is 768 - 512 * 0.75 =
    // 384, as screen y runs from the top.
    const Point back = view->convertGLToScreen(Point(384, 512));
    EXPECT_NEAR(back.x, 512, 1e-3);
    EXPECT_NEAR(back.y, 384, 1e-3);

    LogCapture log;
    view->setDesignResolutionSize(768, 1024, kResolutionUnKnown);
    EXPECT_EQ(view->getResolutionPolicy(), kResolutionShowAll) << "unknown policy leaves the mapping";
    view->setDesignResolutionSize(0, 1024, kResolutionExactFit);
    view->setFrameSize(-1, 10);
    // One line for each refused call: the unknown policy, the zero width and the negative frame
    // width.
    EXPECT_EQ(log.lines.size(), 3u);
    view->setFrameSize(800, 1280);
    // The kept show-all policy is applied again to the new frame: 800 / 768 is smaller than 1280 /
    // 1024 and wins.
    EXPECT_NEAR(view->getScaleX(), 800.0f / 768, 1e-4);
    AutoreleasePool::current().clear();
}

TEST(MessageBoxTest, AssertionShowsFileFunctionAndLineAndGoesOn) {
    std::vector<std::pair<std::string, std::string>> shown;
    setMessageBoxSink([&](const char* text, const char* title) { shown.emplace_back(text, title); });
    messageBox("Failed to create current page!", "Notification");
    // Must stay directly above the failing assertion, whose own line number is expected in the
    // text.
    const int line = __LINE__ + 1;
    LUMEKO_ASSERT(1 + 1 == 3, "arithmetic");
    LUMEKO_ASSERT(true, "never shown");
    // The sink captures a local vector by reference, so it is removed before that vector goes
    // away.
    setMessageBoxSink(nullptr);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0],
              std::make_pair(std::string("Failed to create current page!"), std::string("Notification")));
    EXPECT_EQ(shown[1].second, "Assert error");
    // TestBody is the method in which gtest places the body of a test. The text "arithmetic" is
    // not part of what is shown.
    EXPECT_EQ(shown[1].first, std::string(__FILE__) + " function:TestBody line:" + std::to_string(line));
}

} // namespace rendertest
