#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/book/Book.h"
#include "player/book/BookManager.h"
#include "player/book/LumekoPage.h"
#include "player/book/PreviewHook.h"
#include "player/media/LumekoExitBook.h"
#include "player/media/PageOrientationController.h"
#include "player/media/SoundManager.h"
#include "player/objects/LumekoObject.h"
#include "tests/support/PlayerTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Director;

namespace {

// One empty page.
const char* const kOnePageBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="1" width="1024" height="768" orientation="landscape">
  <pages><page pagenumber="0"><layers><layer><objects/></layer></layers></page></pages>
</book>)";

// Counts the preview listener's stops and notes how many host calls came before the first.
class RecordingPreview : public PreviewHook {
  public:
    explicit RecordingPreview(const RecordingHostBackend& host) : m_host(host) {}
    bool isStartFileDownload() override { return false; }
    engine::Scene* createPreviewWaitingPage() override { return nullptr; }
    void stopListening() override {
        if (stops++ == 0) hostCallsBefore = m_host.calls().size();
        directorPausedWhenStopped = Director::getInstance()->isPaused();
    }
    int stops = 0;
    size_t hostCallsBefore = 0;
    bool directorPausedWhenStopped = false;

  private:
    const RecordingHostBackend& m_host;
};

class ExitBookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        installHostBackend(&host);
        PreviewHook::install(&preview);
        engine::GLView* view = engine::GLView::createOffscreen(engine::Size(1024, 768));
        ASSERT_NE(view, nullptr);
        Director::getInstance()->setOpenGLView(view);
        folder = fs::path(scratchFolder("exit-book")).parent_path();
        std::ofstream(folder / "book.xml") << kOnePageBook;
    }
    void TearDown() override {
        releasePlayerSingletons();
        BookManager::sharedBookManager()->setIsFinishedBookLaunching(false);
        Director::destroyInstance();
        PreviewHook::install(nullptr);
        installHostBackend(nullptr);
        fs::remove_all(folder);
    }

    void launchBook() {
        host.answers.bookPath = folder.string() + "/";
        BookManager::sharedBookManager()->launchWithDefaultWaitingScreen(false);
        Director::getInstance()->drawScene();
        ASSERT_NE(Book::existingBook(), nullptr);
        ASSERT_NE(Book::existingBook()->getCurrentPage(), nullptr);
        ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
    }

    RecordingHostBackend host;
    RecordingPreview preview{host};
    fs::path folder;
};

using Names = std::vector<std::string>;

// A door that leaves the book: on a tap, at the end of a wait that sets its state to 2, as soon
// as the page appears, or three times over in one frame. The exit deletes the page and the book's
// records inside the action's own frame; the end call the runner put after the exit must not reach
// them, and the host is asked to exit once.
struct ExitTrigger {
    const char* name;
    const char* actions;
    int fire; // the trigger the test offers the door; 0 for none
};
const ExitTrigger kExitTriggers[] = {
    {"tap", R"(<action type="exitbook" trigger="30"/>)", 30},
    {"state change", R"(<action type="wait" trigger="30" delay="0.05" nextstate="2"/>
                        <action type="exitbook" trigger="6" id="2"/>)",
     30},
    {"page appeared", R"(<action type="exitbook" trigger="7"/>)", 0},
    {"tap, repeated", R"(<action type="exitbook" trigger="30" repeat="3"/>)", 30},
};

std::string doorBook(const char* actions) {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="2.0" width="1024" height="768" orientation="landscape">
  <pages><page pagenumber="0" type="normal"><layers><layer><objects/></layer><layer><objects>
    <object type="image" id="10" file="door.png" x="512" y="384" z="1" scale="1" opacity="1"
            originWidth="100" originHeight="100"><actions>)") +
           actions + R"(</actions></object>
  </objects></layer></layers></page></pages>
</book>)";
}

TEST_F(ExitBookTest, AnExitBookActionLeavesTheBookAndEndsTheRunWhateverFiresIt) {
    for (const ExitTrigger& c : kExitTriggers) {
        SCOPED_TRACE(c.name);
        host.clearCalls();
        ASSERT_TRUE(writePng((folder / "door.png").string(), 100, 100, 120, 80, 40));
        std::ofstream(folder / "book.xml") << doorBook(c.actions);
        launchBook();
        Director* director = Director::getInstance();
        director->startAnimation();
        director->mainLoop();
        if (c.fire) {
            LumekoObject* door = Book::existingBook()->getCurrentPage()->objectWithTag(10, -1);
            ASSERT_NE(door, nullptr);
            door->activateActionsWithInfo(c.fire, nullptr);
        }
        for (int frame = 0; frame < 30 && !director->isEnded(); ++frame)
            director->mainLoop();

        EXPECT_TRUE(director->isEnded());
        EXPECT_EQ(host.count("exit"), 1);
        EXPECT_EQ(host.callNames(false).back(), "exit");
        EXPECT_EQ(Book::existingBook(), nullptr);
        EXPECT_EQ(BookManager::sharedBookManager()->getBookProperties(), nullptr);
        TearDown();
        SetUp();
    }
}

TEST_F(ExitBookTest, LeavingARunningBookEndsEverythingInOrderAndAsksTheHostToExitLast) {
    launchBook();
    PageOrientationController::sharedController();
    // A long effect the host plays, so that ending the sound has something to tell the host.
    host.answers.isLongSoundEffect = true;
    host.answers.soundFileDuration = 4;
    SoundManager::sharedManager()->preloadSoundEffect("sounds/long.ogg");
    host.clearCalls();

    LumekoExitBook().exitBook();

    // The listener stops first, before anything reaches the host and before the pause.
    EXPECT_EQ(preview.stops, 1);
    EXPECT_EQ(preview.hostCallsBefore, 0u);
    EXPECT_FALSE(preview.directorPausedWhenStopped);
    // The page's own leaving (its sound effects, video, microphone, orientation lock), then the
    // book's sound (the long effect went with the page) and video, then the exit.
    EXPECT_EQ(host.callNames(false),
              (Names{"unloadAllLongSoundEffects", "cleanVideoView", "cleanAudio", "setScreenOrientationLock",
                     "pauseAllLongSoundEffects", "cleanVideoView", "exit"}));
    EXPECT_EQ(Book::existingBook(), nullptr);
    EXPECT_EQ(BookManager::sharedBookManager()->getBookProperties(), nullptr);
    EXPECT_EQ(PageOrientationController::existingController(), nullptr);
    EXPECT_TRUE(SoundManager::sharedManager()->getEffectRegistry().empty()) << "a fresh sound manager";
    EXPECT_TRUE(Director::getInstance()->isPaused());
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(ExitBookTest, WithoutARunningSceneOnlyThePreviewListenerStops) {
    // The book is built but its page never reached the screen.
    host.answers.bookPath = folder.string() + "/";
    BookManager::sharedBookManager()->launchWithDefaultWaitingScreen(false);
    Director::getInstance()->end();
    ASSERT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    Book* book = Book::existingBook();
    ASSERT_NE(book, nullptr);
    PageOrientationController* controller = PageOrientationController::sharedController();
    host.clearCalls();

    LumekoExitBook().exitBook();

    EXPECT_EQ(preview.stops, 1);
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(Book::existingBook(), book);
    EXPECT_NE(BookManager::sharedBookManager()->getBookProperties(), nullptr);
    EXPECT_EQ(PageOrientationController::existingController(), controller);
    EXPECT_FALSE(Director::getInstance()->isPaused());
}

} // namespace
