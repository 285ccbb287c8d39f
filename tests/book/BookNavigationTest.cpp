/*
 * Drives page navigation through a real Book: openBook builds one from properties made in memory,
 * turnTo sends it change-page actions, and the tests look at the current and previous page, at the
 * scene waiting in the director and at the recorded trace events. A successful turn builds the
 * destination, keeps the page just left as the previous one and lets go of the page before that.
 * The book, the director and the trace sink are shared by the whole process, so the fixture has to
 * undo its setup in a fixed order.
 */
#include "tests/support/RuntimeTestSupport.h"

#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/transitions/TransitionCrossFade.h"
#include "engine/transitions/TransitionPageTurn.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/book/TraceHook.h"
#include "player/document/BookProperties.h"

using namespace engine;

namespace {
// Owns the properties of the open book. The book goes on reading them after it is built, so they
// have to live as long as it may still turn a page.
class BookNavigationTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The sink captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        TraceHook::setSink([this](const std::string& event, const std::vector<TraceHook::Field>& fields) {
            events.push_back({event, fields});
        });
    }
    void TearDown() override {
        TraceHook::setSink({});
        RuntimeTest::TearDown();
        Director::getInstance()->drawScene(); // lets the director drop the scenes of deleted pages
        // Freed last, after the base teardown and the final draw, because the book was given a raw
        // pointer to them.
        properties.reset();
    }
    Book* openBook(int pageCount) {
        properties = std::make_unique<BookProperties>();
        properties->resolutionWidth = 1024;
        properties->resolutionHeight = 768;
        properties->viewType = ViewTypeFit;
        properties->orientation = PageOrientationLandscape;
        for (int i = 0; i < pageCount; ++i) {
            auto page = std::make_unique<PageProperties>();
            page->type = PageTypeNormal;
            page->pageNumber = i;
            page->layerCount = 1;
            properties->pages.push_back(std::move(page));
        }
        Book* book = BookFactory::bookWithProperties(properties.get());
        // A book may come out without a current page, and then there is no scene to show.
        if (book->getCurrentPage()) Director::getInstance()->replaceScene(book->getCurrentPage()->getScene());
        Director::getInstance()->drawScene();
        endFrame();
        return book;
    }
    // Sends the action a tap would send and ends the frame, but does not draw. The incoming scene
    // or its transition is therefore still pending, and a test can read it with getNextScene.
    void turnTo(int index, int transition = 0, float duration = 0.5f) {
        ActionProperties* turn = action(ActionTypeChangePage, TriggerTap);
        turn->destPageNumber = index;
        turn->pageTransitionType = transition;
        turn->duration = duration;
        Book::sharedBook()->goToPage(turn);
        endFrame();
    }
    // Counts the "page" events whose number and phase both match. The two flags start afresh for
    // each event, so the number of one event cannot pair up with the phase of another. The number
    // must be held as long long and the phase as std::string, since std::get throws on another
    // type.
    int pageEvents(int number, const std::string& phase) const {
        int n = 0;
        for (const auto& [event, fields] : events) {
            if (event != "page") continue;
            bool numberMatches = false, phaseMatches = false;
            for (const auto& f : fields) {
                if (f.key == "number") numberMatches = std::get<long long>(f.value) == number;
                if (f.key == "phase") phaseMatches = std::get<std::string>(f.value) == phase;
            }
            n += numberMatches && phaseMatches;
        }
        return n;
    }

    std::unique_ptr<BookProperties> properties;
    std::vector<std::pair<std::string, std::vector<TraceHook::Field>>> events;
};
} // namespace

TEST_F(BookNavigationTest, FactoryFillsTheBookAndBuildsTheFirstPage) {
    Book* book = openBook(3);
    EXPECT_EQ(book->getPageCount(), 3);
    EXPECT_EQ(book->getPages().size(), 3u);
    EXPECT_EQ(book->getSize(), Size(1024, 768));
    ASSERT_NE(book->getCurrentPage(), nullptr);
    EXPECT_EQ(book->currentPageNumber(), 0);
    EXPECT_EQ(book->getPreviousPage(), nullptr);
}

TEST_F(BookNavigationTest, PagesInheritTheBooksViewTypeAndOrientationOnlyWhenUnspecified) {
    properties = std::make_unique<BookProperties>();
    properties->viewType = ViewTypeStretch;
    properties->orientation = PageOrientationLandscape;
    // The first page leaves both values open and takes Stretch and Landscape from the book; the
    // second keeps its own Fill and Portrait.
    for (auto [view, orientation] : {std::pair{ViewTypeUnspecified, PageOrientationUnspecified},
                                     std::pair{ViewTypeFill, PageOrientationPortrait}}) {
        auto page = std::make_unique<PageProperties>();
        page->type = PageTypeNormal;
        page->viewType = view;
        page->orientation = orientation;
        properties->pages.push_back(std::move(page));
    }
    // The factory writes the inherited values into the page properties themselves, which is why
    // the checks read them there.
    BookFactory::bookWithProperties(properties.get());
    EXPECT_EQ(properties->pages[0]->viewType, ViewTypeStretch);
    EXPECT_EQ(properties->pages[0]->orientation, PageOrientationLandscape);
    EXPECT_EQ(properties->pages[1]->viewType, ViewTypeFill);
    EXPECT_EQ(properties->pages[1]->orientation, PageOrientationPortrait);
}

TEST_F(BookNavigationTest, ABookWithoutNormalPagesHasNoCurrentPage) {
    properties = std::make_unique<BookProperties>();
    Book* book = BookFactory::bookWithProperties(properties.get());
    EXPECT_EQ(book->getCurrentPage(), nullptr);
    auto drawme = std::make_unique<PageProperties>();
    drawme->type = PageTypeDrawme;
    // The same properties now hold one page, but of a type the factory cannot build as a page, so
    // the result is again no current page, this time with a log message.
    properties->pages.push_back(std::move(drawme));
    book = BookFactory::bookWithProperties(properties.get());
    EXPECT_EQ(book->getCurrentPage(), nullptr);
    EXPECT_NE(host.last("printDebugLog"), nullptr);
    EXPECT_EQ(host.last("printDebugLog")->args[1], "error :: wrong page type");
}

TEST_F(BookNavigationTest, TurningBackBuildsTheFirstPageAnewAndKeepsTheOneJustLeft) {
    Book* book = openBook(3);
    // This reference keeps the first object alive after the book drops it. Its address cannot be
    // reused, so the later comparison of pointers is meaningful, and its count can still be read.
    RefPtr<LumekoPage> firstPageZero = book->getCurrentPage();
    turnTo(1);
    LumekoPage* pageOne = book->getCurrentPage();
    EXPECT_EQ(book->getPreviousPage(), firstPageZero.get());
    turnTo(0);
    EXPECT_EQ(book->getPreviousPage(), pageOne);
    EXPECT_EQ(book->currentPageNumber(), 0);
    EXPECT_NE(book->getCurrentPage(), firstPageZero.get());
    // The book let go of the first page 0 object: only this test holds it now.
    EXPECT_EQ(firstPageZero->getReferenceCount(), 1u);
    // One build came from openBook and the other from turning back.
    EXPECT_EQ(pageEvents(0, "built"), 2);
}

TEST_F(BookNavigationTest, EachTurnDeletesThePageFromTwoTurnsAgo) {
    openBook(3);
    // After this turn page 0 is the previous page and stays alive. The turn to 2 makes page 1 the
    // previous one and deletes page 0.
    turnTo(1);
    EXPECT_EQ(pageEvents(0, "deleted"), 0);
    turnTo(2);
    EXPECT_EQ(pageEvents(0, "deleted"), 1);
    EXPECT_EQ(pageEvents(1, "deleted"), 0);
    EXPECT_EQ(Book::sharedBook()->getPreviousPage()->getPageNumber(), 1);
    EXPECT_EQ(pageEvents(1, "exit"), 1);
}

TEST_F(BookNavigationTest, DestinationsOutsideTheBookOrEqualToTheCurrentPageChangeNothing) {
    Book* book = openBook(2);
    LumekoPage* current = book->getCurrentPage();
    // In a book of two pages these are below the first index, one past the last, far past it, and
    // the current page itself.
    for (int index : {-1, 2, 7, 0}) {
        turnTo(index);
        EXPECT_EQ(book->getCurrentPage(), current) << index;
        EXPECT_EQ(book->getPreviousPage(), nullptr) << index;
    }
    EXPECT_EQ(pageEvents(0, "exit"), 0);
}

TEST_F(BookNavigationTest, ADestinationThatCannotBeBuiltKeepsTheBookOnItsPage) {
    Book* book = openBook(2);
    // Changed after opening, which works because a page is built when it is turned to. The missing
    // exit event below shows that page 0 is not left when the build fails.
    properties->pages[1]->type = PageTypeDrawme;
    LumekoPage* current = book->getCurrentPage();
    turnTo(1);
    EXPECT_EQ(book->getCurrentPage(), current);
    EXPECT_EQ(pageEvents(0, "exit"), 0);
}

TEST_F(BookNavigationTest, PageCurlRunsBackwardsOnlyTowardsALowerPage) {
    Book* book = openBook(4);
    // Kind 23 is the page curl. Going from 0 to 3 runs forwards, and from 3 to 1 backwards.
    turnTo(3, 23);
    auto* forwards = dynamic_cast<TransitionPageTurn*>(Director::getInstance()->getNextScene());
    ASSERT_NE(forwards, nullptr);
    EXPECT_FALSE(forwards->isBackwards());
    EXPECT_EQ(forwards->getInScene(), book->getCurrentPage()->getScene());
    Director::getInstance()->drawScene();
    turnTo(1, 23);
    auto* backwards = dynamic_cast<TransitionPageTurn*>(Director::getInstance()->getNextScene());
    ASSERT_NE(backwards, nullptr);
    EXPECT_TRUE(backwards->isBackwards());
}

TEST_F(BookNavigationTest, TransitionKindsSetNoClipAndKindElevenReplacesAtOnce) {
    Book* book = openBook(3);
    turnTo(1, 10);
    EXPECT_NE(dynamic_cast<TransitionCrossFade*>(Director::getInstance()->getNextScene()), nullptr);
    EXPECT_TRUE(book->getCurrentPage()->getScene()->getNoClip());
    EXPECT_TRUE(book->getPreviousPage()->getScene()->getNoClip());
    Director::getInstance()->drawScene();
    // Kind 11 hands the page's own scene to the director with no transition around it. Page 1
    // still had no-clip set from the turn before and has lost it here.
    turnTo(2, 11);
    EXPECT_EQ(Director::getInstance()->getNextScene(), book->getCurrentPage()->getScene());
    EXPECT_FALSE(book->getCurrentPage()->getScene()->getNoClip());
    EXPECT_FALSE(book->getPreviousPage()->getScene()->getNoClip());
}

TEST_F(BookNavigationTest, TheNewScenesEnterTransitionClearsNoClip) {
    Book* book = openBook(2);
    turnTo(1, 12, 0.05f);
    PageScene* scene = book->getCurrentPage()->getScene();
    EXPECT_TRUE(scene->getNoClip());
    // The limit of 20 frames makes a transition that never ends fail the next check instead of
    // hanging the test.
    for (int frame = 0; frame < 20 && Director::getInstance()->getRunningScene() != scene; ++frame)
        Director::getInstance()->drawScene();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    EXPECT_FALSE(scene->getNoClip());
    EXPECT_EQ(pageEvents(1, "shown"), 1);
}
