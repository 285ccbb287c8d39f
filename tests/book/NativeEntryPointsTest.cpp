#include "player/book/NativeEntryPoints.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/book/Book.h"
#include "player/book/BookManager.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/document/ActionProperties.h"
#include "player/media/PageOrientationController.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using engine::Director;

namespace {

// Two empty landscape pages.
const char* const kTwoPageBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="1" width="1024" height="768" orientation="landscape">
  <pages>
    <page pagenumber="0"><layers><layer><objects/></layer></layers></page>
    <page pagenumber="1"><layers><layer><objects/></layer></layers></page>
  </pages>
</book>)";

std::string writeBook(const std::string& name, const char* text) {
    // Under the build tree, made afresh for each book.
    const fs::path folder = scratchFolder("entry-points-" + name);
    fs::create_directories(folder);
    std::ofstream(folder / "book.xml") << text;
    return folder.string() + "/";
}

void drawFrames(int n) {
    for (int i = 0; i < n; ++i)
        Director::getInstance()->drawScene();
}

// The application is made once per process, so the whole life of the entry points is one test:
// the first surface initialisation, the re-created context, and the entry points with and without
// a page on screen.
TEST(NativeEntryPoints, LaunchOnceThenReloadAndRouteTheHostsCalls) {
    // The book tests of this program share an offscreen director; the host's launch starts
    // without one.
    Director::getInstance()->end();
    RecordingHostBackend host;
    installHostBackend(&host);
    host.answers.bookPath = writeBook("none", "<book/>");
    host.answers.screenResolution = "1024,768";

    engine::GLView* view = engine::GLView::createOffscreen(engine::Size(640, 480));
    ASSERT_NE(view, nullptr);
    NativeEntryPoints::provideGLView(view);
    int foregroundPosts = 0;
    engine::NotificationCenter::shared().addObserver(
        &foregroundPosts, [&foregroundPosts](engine::Ref*) { ++foregroundPosts; },
        "event_come_to_foreground");

    // Before any initialisation the entry points have nothing to act on.
    NativeEntryPoints::goFirstPage();
    NativeEntryPoints::detectedBlow();
    NativeEntryPoints::orientationChanged();
    NativeEntryPoints::enterBackground();
    EXPECT_EQ(Book::existingBook(), nullptr) << "goFirstPage without a scene creates nothing";
    EXPECT_TRUE(host.calls().empty());

    NativeEntryPoints::initSurface(1024, 768);
    ASSERT_NE(NativeEntryPoints::application(), nullptr);
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), view);
    EXPECT_EQ(view->getFrameSize(), engine::Size(1024, 768));
    EXPECT_EQ(host.callNames(false),
              (std::vector<std::string>{"isLaunchedToWaitingPage", "hasDownloadedExpansionFile", "useZipFile",
                                        "getBookPath", "finishedBookLaunching"}));

    host.clearCalls();
    NativeEntryPoints::initSurface(1024, 768);
    EXPECT_EQ(NativeEntryPoints::applicationsCreated(), 1);
    EXPECT_EQ(foregroundPosts, 1);
    EXPECT_TRUE(host.calls().empty());
    engine::NotificationCenter::shared().removeAllObservers(&foregroundPosts);

    // Accepted and ignored.
    NativeEntryPoints::setBookSize(1, 1);
    EXPECT_EQ(view->getFrameSize(), engine::Size(1024, 768));

    // A book with pages: the host's requests reach its pages.
    host.answers.bookPath = writeBook("two", kTwoPageBook);
    BookManager::sharedBookManager()->launchWithDefaultWaitingScreen(false);
    drawFrames(2);
    Book* book = Book::existingBook();
    ASSERT_NE(book, nullptr);
    LumekoPage* first = book->getCurrentPage();
    ASSERT_NE(first, nullptr) << "the runtime builds the first page";
    EXPECT_EQ(Director::getInstance()->getRunningScene(), static_cast<engine::Scene*>(first->getScene()));

    NativeEntryPoints::goFirstPage();
    EXPECT_EQ(book->getCurrentPage(), first) << "the first page already shows";

    ActionProperties toSecond;
    toSecond.destPageNumber = 1;
    toSecond.pageTransitionType = 0;
    book->goToPage(&toSecond);
    drawFrames(2);
    ASSERT_EQ(book->currentPageNumber(), 1);
    NativeEntryPoints::goFirstPage();
    EXPECT_EQ(book->currentPageNumber(), 0);
    EXPECT_NE(book->getCurrentPage(), first) << "a page is built anew when turned to";
    drawFrames(40);

    // Blow, orientation and the app's life with a page on screen must not disturb the book.
    NativeEntryPoints::detectedBlow();
    PageOrientationController::sharedController()->setPageLocking(PageOrientationLocked);
    NativeEntryPoints::orientationChanged();
    PageOrientationController::sharedController()->setPageLocking(PageOrientationNotLocked);
    NativeEntryPoints::orientationChanged();
    host.clearCalls();
    int backgroundPosts = 0;
    engine::NotificationCenter::shared().addObserver(
        &backgroundPosts, [&backgroundPosts](engine::Ref*) { ++backgroundPosts; },
        "event_come_to_background");
    NativeEntryPoints::enterBackground();
    engine::NotificationCenter::shared().removeAllObservers(&backgroundPosts);
    EXPECT_TRUE(Director::getInstance()->isPaused());
    EXPECT_EQ(host.count("pauseVideoView"), 1);
    EXPECT_EQ(backgroundPosts, 1) << "render textures keep their pixels while the context lives";
    NativeEntryPoints::enterForeground();
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_EQ(host.count("resumeVideoView"), 1);
    EXPECT_EQ(host.count("setScreenOrientation"), 0) << "coming back does not turn the screen";

    // Leaving the book asks the host to close the app.
    host.clearCalls();
    NativeEntryPoints::exitBook();
    EXPECT_EQ(host.count("exit"), 1);
    EXPECT_EQ(Book::existingBook(), nullptr);
    installHostBackend(nullptr);
}

} // namespace
