/*
 * Launches whole books through the BookManager and checks what is shown, logged and told to the
 * host. The recording host's answers choose between a folder, a zip file and an expansion file,
 * and launch() sets them before starting. The book is then read and its first page either becomes
 * the running scene, fades in over a scene already running, or fails with a message box. Scene
 * changes take effect when a frame is drawn, so the tests call drawScene before looking at the
 * running scene. Other tests cover preview mode, going to the background and back, and the
 * application's own setup.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/platform/ArchiveReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/transitions/TransitionScene.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/book/Book.h"
#include "player/book/BookManager.h"
#include "player/book/LumekoApplication.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/document/BookParser.h"
#include "player/media/PageOrientationController.h"
#include "player/preview/PreviewProtocol.h"
#include "tests/support/TestFiles.h"

#include "tests/support/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Director;

namespace {

// A document the reader accepts but from which no page can be built.
const char* const kBookWithoutPages =
    R"(<?xml version="1.0" encoding="UTF-8"?><book version="1.0" width="800" height="600"><pages/></book>)";

// One empty page.
const char* const kOnePageBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="1" width="1024" height="768" orientation="landscape">
  <pages><page pagenumber="0"><layers><layer><objects/></layer></layers></page></pages>
</book>)";

// Makes the parent folders as needed. The stream is a temporary, so the file is flushed and closed
// when the statement ends and can be read right after.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An archive holding `text` under `entry`.
void writeArchive(const fs::path& path, const std::string& entry, const std::string& text) {
    // A failed assertion here leaves just this helper; the test is marked as failed but goes on.
    ASSERT_TRUE(writeZip(path.string(), {{entry, text}}));
}

struct Message {
    std::string text, title;
};
// Lives outside the fixture because the sink that fills it captures nothing. SetUp clears it, so a
// test sees its own messages.
std::vector<Message> g_messages;

// Each test launches into a clean engine and book, with a recording host and a real (offscreen)
// view, and the book folders of the tests under a scratch directory.
class BookLaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("lumeko-launch-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // In place before the launch, so that even the first question to the host is recorded.
        installHostBackend(&host);
        g_messages.clear();
        engine::setMessageBoxSink([](const char* text, const char* title) {
            g_messages.push_back({text, title});
        });
        view = engine::GLView::createOffscreen(engine::Size(1024, 768));
        ASSERT_NE(view, nullptr);
        Director::getInstance()->setOpenGLView(view);
    }
    // The player's objects are released while the director still exists, and the host is taken out
    // after both, since it is a member of this fixture and ends with it. One test also calls this
    // in its middle, so SetUp must be able to follow it.
    void TearDown() override {
        releasePlayerSingletons();
        BookManager::sharedBookManager()->setIsFinishedBookLaunching(false);
        Director::destroyInstance();
        engine::setMessageBoxSink({});
        installHostBackend(nullptr);
        fs::remove_all(root);
    }

    // Sets the answers first, because the launch asks for them while it runs. The book path has to
    // end in a slash, as book.xml is joined straight onto it. Passing false asks for the book
    // itself rather than the preview's waiting page.
    void launch(bool expansion, bool zip, const std::string& bookPath) {
        host.answers.hasDownloadedExpansionFile = expansion;
        host.answers.useZipFile = zip;
        host.answers.bookPath = bookPath;
        BookManager::sharedBookManager()->launchWithDefaultWaitingScreen(false);
    }

    // Gives the tag and text of each log line in the order they were written.
    std::vector<std::pair<std::string, std::string>> logLines() const {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const auto& c : host.calls()) {
            if (c.name == "printDebugLog") lines.emplace_back(c.args[0], c.args[1]);
        }
        return lines;
    }

    bool loggedWithTag(const std::string& tag) const {
        for (const auto& line : logLines()) {
            if (line.first == tag) return true;
        }
        return false;
    }

    RecordingHostBackend host;
    fs::path root;
    engine::GLView* view = nullptr; // autoreleased, then held by the director
};

using Names = std::vector<std::string>;

TEST_F(BookLaunchTest, AFolderBookWithoutPagesShowsTheNotificationAndStillTellsTheHost) {
    writeFile(root / "folder/book.xml", kBookWithoutPages);
    const std::string bookPath = (root / "folder").string() + "/";
    launch(false, false, bookPath);

    // The log lines are left out of these names: a BookParser line was written, as checked next,
    // and does not appear here. The comparison covers the order too, so the host is told of the
    // end after it was asked for the path.
    EXPECT_EQ(host.callNames(false),
              (Names{"hasDownloadedExpansionFile", "useZipFile", "getBookPath", "finishedBookLaunching"}));
    EXPECT_TRUE(loggedWithTag("BookParser"));
    EXPECT_FALSE(loggedWithTag("BOOKMANAGER"));
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].text, "Failed to create current page!");
    EXPECT_EQ(g_messages[0].title, "Notification");

    BookManager* manager = BookManager::sharedBookManager();
    // The path is kept as the folder, without the name of the document.
    EXPECT_EQ(manager->getFilePath(), bookPath);
    EXPECT_EQ(engine::FileUtils::getInstance()->getResourceDirectory(), bookPath);
    ASSERT_NE(Book::existingBook(), nullptr);
    EXPECT_EQ(Book::existingBook()->getResourceType(), ResourceTypeFolder);
    ASSERT_NE(manager->getBookProperties(), nullptr);
    // The records stay available although no page could be built from them.
    EXPECT_EQ(manager->getBookProperties()->resolutionWidth, 800);
    // The reader handed the design size to the orientation controller.
    EXPECT_EQ(PageOrientationController::sharedController()->getDesignWidth(), 800);
    EXPECT_EQ(PageOrientationController::sharedController()->getDesignHeight(), 600);
    // Outside preview mode there is no waiting page to show instead, so no scene runs.
    Director::getInstance()->drawScene();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    // Telling the host and setting this flag are separate things: the host has had its call, but
    // with no scene shown the flag stays false.
    EXPECT_FALSE(manager->getIsFinishedBookLaunching());
}

TEST_F(BookLaunchTest, AZipBookIsReadThroughTheArchiveAndLogsItsPaths) {
    writeArchive(root / "title.zip", "book/book.xml", kBookWithoutPages);
    // The path runs through the archive as if it were a folder. What follows title.zip becomes the
    // start of the entry name, so the document is looked up as book/book.xml.
    const std::string bookPath = (root / "title.zip").string() + "/book/";
    launch(false, true, bookPath);

    const auto lines = logLines();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"BOOKMANAGER", "ZIP"},
        {"filePath", bookPath + "book.xml"},
        {"zipFilePath", (root / "title.zip").string()},
        {"filePathFromZip", "book/book.xml"},
    };
    // Must hold before the four lines are compared, or the range below would run past the end.
    ASSERT_GE(lines.size(), expected.size());
    // Compares the first four lines and leaves the rest alone, since the reader writes lines of
    // its own afterwards.
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 4), expected);
    EXPECT_EQ(host.count("finishedBookLaunching"), 1);
    EXPECT_EQ(Book::existingBook()->getResourceType(), ResourceTypeZipFile);
    EXPECT_EQ(engine::FileUtils::getInstance()->getResourceDirectory(), bookPath);
    EXPECT_EQ(g_messages.size(), 1u);
}

TEST_F(BookLaunchTest, AZipBookIsOpenedOnceForItsDocumentPicturesAndSounds) {
    // A page of pictures (one used twice, one animated) and a sound its picture plays.
    const char* const document = R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="2.0" width="1024" height="768" orientation="landscape"><pages><page pagenumber="0">
  <layers><layer><objects>
    <object type="image" id="1" file="images/a.png" x="100" y="100"/>
    <object type="image" id="2" file="images/b.png" x="300" y="100">
      <actions><action type="sound" trigger="30" id="1" file="sounds/tap.wav" duration="0.2"/></actions>
    </object>
    <object type="image" id="3" file="images/a.png" x="500" y="100"/>
    <object type="animated" id="4" file="images/c.png" columns="2" rows="1" x="700" y="100"/>
  </objects></layer></layers>
</page></pages></book>)";
    // Starts with the document; the loop adds the pictures and the sound under the same book/
    // folder, where the document's relative names lead.
    std::vector<std::pair<std::string, std::string>> entries = {{"book/book.xml", document}};
    for (const char* name : {"images/a.png", "images/b.png", "images/c.png", "sounds/tap.wav"}) {
        const fs::path file = root / "files" / name;
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(file.extension() == ".png" ? writePng(file.string(), 40, 20, 200, 0, 0)
                                               : writeWav(file.string()));
        // Read in binary so that the entry holds exactly the bytes of the file.
        std::ifstream in(file, std::ios::binary);
        entries.emplace_back(std::string("book/") + name,
                             std::string(std::istreambuf_iterator<char>(in), {}));
    }
    ASSERT_TRUE(writeZip((root / "title.zip").string(), entries));
    // A sound whose length the host gives as 0 is skipped when preloading, so without this answer
    // the sound would never be read from the archive.
    host.answers.soundFileDuration = 0.2f;

    // The count runs on for the whole process, so the test compares it before and after.
    const uint64_t opened = engine::ArchiveReader::openCount();
    // The document, the pictures and the sound are read within this one call, as no frame is drawn
    // before the checks.
    launch(false, true, (root / "title.zip").string() + "/book/");
    ASSERT_NE(Book::existingBook(), nullptr);
    ASSERT_NE(Book::existingBook()->getCurrentPage(), nullptr);
    const auto* objects = Book::existingBook()->getCurrentPage()->objectList(LumekoPage::kAllObjects);
    ASSERT_NE(objects, nullptr);
    // Four objects from three picture files, because a.png is used by two of them.
    EXPECT_EQ(objects->size(), 4u);
    // The engine knows the effect by its path through the archive, not by its entry name.
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isEffectLoaded(
        (root / "title.zip/book/sounds/tap.wav").string()));
    // One opening has to serve the document, the three pictures and the sound. A reader opened
    // anew for each file would show up here as a higher number.
    EXPECT_EQ(engine::ArchiveReader::openCount() - opened, 1u);
    engine::AudioEngine::end();
}

TEST_F(BookLaunchTest, TheExpansionFileWinsOverTheZipFileAndLogsNothingOfItsOwn) {
    // The document lies at the root of this archive, so the path ends right after main.obb and the
    // entry is plain book.xml.
    writeArchive(root / "main.obb", "book.xml", kBookWithoutPages);
    // Both answers are true, so the order in which the manager considers them decides.
    launch(true, true, (root / "main.obb").string() + "/");

    EXPECT_EQ(host.count("finishedBookLaunching"), 1);
    EXPECT_EQ(Book::existingBook()->getResourceType(), ResourceTypeExpansionFile);
    // These tags belong to the zip case, so their absence shows that the zip branch was not
    // entered as well.
    EXPECT_FALSE(loggedWithTag("BOOKMANAGER"));
    EXPECT_FALSE(loggedWithTag("zipFilePath"));
}

TEST_F(BookLaunchTest, AMissingArchiveOrEntryEndsTheLaunchSilently) {
    writeArchive(root / "other.zip", "elsewhere/book.xml", kBookWithoutPages);
    // The cases fail at different points: the archive is missing, the archive lacks the entry, the
    // expansion file is missing, or the path names no archive. They must all end alike, with no
    // records, no message box and no call telling the host that the launch is finished.
    const struct {
        bool expansion, zip;
        std::string bookPath;
    } cases[] = {
        {false, true, (root / "missing.zip").string() + "/"},
        {false, true, (root / "other.zip").string() + "/book/"},
        {true, false, (root / "missing.obb").string() + "/"},
        // The host says zip, but the path runs through no zip file.
        {false, true, (root / "folder").string() + "/"},
    };
    for (const auto& c : cases) {
        // Without this the count below would include calls from the cases before.
        host.clearCalls();
        launch(c.expansion, c.zip, c.bookPath);
        EXPECT_EQ(host.count("finishedBookLaunching"), 0) << c.bookPath;
        EXPECT_EQ(BookManager::sharedBookManager()->getBookProperties(), nullptr) << c.bookPath;
        EXPECT_FALSE(BookManager::sharedBookManager()->getIsFinishedBookLaunching()) << c.bookPath;
    }
    // Checked once after the loop, since a message from any of the cases would still be in the
    // list.
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(BookLaunchTest, InPreviewModeABookWithoutPagesFallsBackToTheWaitingPage) {
    BookManager* manager = BookManager::sharedBookManager();
    // Passing true shows the waiting page and asks nothing about a book, unlike launch().
    manager->launchWithDefaultWaitingScreen(true);
    EXPECT_EQ(host.callNames(false), (Names{"getExternalStoragePath"}))
        << "the waiting page asks the host only where to download to";
    // The scene is handed over with the next frame, so nothing is running until one is drawn.
    Director::getInstance()->drawScene();
    // The reference keeps the first waiting page alive. Were it freed, the fresh page could be
    // given the same address and the comparison below would mean nothing.
    engine::RefPtr<engine::Scene> waitingPage = Director::getInstance()->getRunningScene();
    ASSERT_NE(waitingPage, nullptr);

    engine::RefPtr<BookParser> parser = engine::RefPtr<BookParser>::adopt(new BookParser());
    const std::string text = kBookWithoutPages;
    // Takes the bytes and their count, so no terminating zero is needed. This stands in for the
    // download that would normally bring the document.
    parser->parseXMLFileWithPropertiesData(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    manager->playBookWithBookParser(parser.get());
    // Let go before the checks, so that the records read below have to survive without the reader.
    parser = nullptr;

    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].text, "Failed to create current page!");
    // The host is told even though the book could not be shown, just as with a folder book.
    EXPECT_EQ(host.count("finishedBookLaunching"), 1);
    // The manager owns the records now; the reader is gone.
    ASSERT_NE(manager->getBookProperties(), nullptr);
    EXPECT_EQ(manager->getBookProperties()->resolutionHeight, 600);
    // A fresh waiting page, which ticks (the one shown before stopped its tick when it started a
    // book), fades in.
    engine::Scene* fresh = PreviewProtocol::existingProtocol()->getCurrentWaitingPage();
    // The first page cannot be used again as it no longer ticks, so a new one has to be made.
    EXPECT_NE(fresh, waitingPage.get());
    // Draws frames until the fade is over. The limit of 600 turns a fade that never ends into a
    // failed check instead of a test that hangs.
    for (int i = 0; i < 600 && Director::getInstance()->getRunningScene() != fresh; ++i)
        Director::getInstance()->drawScene();
    engine::Scene* shown = Director::getInstance()->getRunningScene();
    EXPECT_EQ(shown, fresh);
    EXPECT_TRUE(shown->isScheduled("PreviewPage::tick"));
    // Here the flag does become true, unlike in the folder launch, where no scene was left to
    // show.
    EXPECT_TRUE(manager->getIsFinishedBookLaunching());
}

TEST_F(BookLaunchTest, TheFirstPageFadesInOverARunningSceneAndRunsAtOnceOtherwise) {
    const std::string bookPath = (root / "folder").string() + "/";
    struct Case {
        const char* name;
        bool waitingPage; // the preview's waiting page already runs when the book arrives
    };
    // The same book is launched twice, and the one difference is whether a scene is already
    // running when it arrives.
    for (const Case& c : {Case{"cold launch", false}, Case{"over the waiting page", true}}) {
        SCOPED_TRACE(c.name);
        // googletest calls these once for the whole test, so they are called by hand to give each
        // case a new engine and an empty folder. The document is written afterwards, because both
        // remove the folder's contents.
        TearDown();
        SetUp();
        writeFile(root / "folder/book.xml", kOnePageBook);
        // Fetched after the reset, as TearDown destroyed the director that was there before.
        Director* director = Director::getInstance();
        // Stays null in the cold launch, where there is no earlier scene to compare with.
        engine::Scene* waitingPage = nullptr;
        if (c.waitingPage) {
            BookManager::sharedBookManager()->launchWithDefaultWaitingScreen(true);
            // Makes the waiting page the running scene; before this frame there would be nothing
            // to fade from.
            director->drawScene();
            waitingPage = director->getRunningScene();
        }
        launch(false, false, bookPath);
        ASSERT_NE(Book::existingBook(), nullptr);
        ASSERT_NE(Book::existingBook()->getCurrentPage(), nullptr);
        engine::Scene* page = Book::existingBook()->getCurrentPage()->getScene();
        ASSERT_NE(page, nullptr);
        // One frame puts in place either the page itself or the transition leading to it.
        director->drawScene();
        engine::Scene* shown = director->getRunningScene();
        ASSERT_NE(shown, nullptr);
        if (!c.waitingPage) {
            EXPECT_EQ(shown, page) << "nothing to fade from";
            continue;
        }
        // Guards the cast below, which does no check of its own.
        ASSERT_TRUE(shown->isTransitionScene());
        auto* fade = static_cast<engine::TransitionScene*>(shown);
        EXPECT_EQ(fade->getInScene(), page);
        // The old scene must be the waiting page itself, so the fade starts from what the reader
        // was looking at.
        EXPECT_EQ(fade->getOutScene(), waitingPage);
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.3f);
        // Runs the fade to its end, where the page replaces the transition as the running scene;
        // the limit again keeps a stuck fade from hanging the test.
        for (int i = 0; i < 600 && director->getRunningScene() != page; ++i)
            director->drawScene();
        EXPECT_EQ(director->getRunningScene(), page);
        // Being the director's scene is not the same as having been started, so the page is asked
        // as well.
        EXPECT_TRUE(page->isRunning());
    }
}

TEST_F(BookLaunchTest, BackgroundAndForegroundDoNothingBeforeAnySceneRuns) {
    BookManager* manager = BookManager::sharedBookManager();
    // Set by hand to a state no launch has produced, so that the reset checked at the end can be
    // seen.
    manager->setIsFinishedBookLaunching(true);
    // With no scene there is nothing to pause, and the director must go on animating or the first
    // scene would never be drawn.
    manager->enterBackground();
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    manager->enterForeground();
    // Neither the sounds nor the video of the host may be touched on the way out or back.
    EXPECT_TRUE(host.calls().empty());
    // The flag was reset because no scene runs.
    EXPECT_FALSE(manager->getIsFinishedBookLaunching());
}

TEST_F(BookLaunchTest, BackgroundPausesTheRunningBookAndForegroundResumesIt) {
    BookManager* manager = BookManager::sharedBookManager();
    manager->launchWithDefaultWaitingScreen(true);
    Director::getInstance()->drawScene();
    // Set by hand, as the waiting page alone counts as no finished book, and pausing depends on
    // this state.
    manager->setIsFinishedBookLaunching(true);
    // Drops the calls made by the launch, so the lists below begin with the pause.
    host.clearCalls();

    manager->enterBackground();
    EXPECT_TRUE(Director::getInstance()->isPaused());
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    // The sound manager pauses the host's long effects along with its own sounds.
    EXPECT_EQ(host.callNames(false), (Names{"pauseAllLongSoundEffects", "pauseVideoView"}));

    manager->enterForeground();
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    // The calls were not cleared in between, so the pause stands first and the resume after it,
    // with sounds before video both times.
    EXPECT_EQ(host.callNames(false), (Names{"pauseAllLongSoundEffects", "pauseVideoView",
                                            "resumeAllLongSoundEffects", "resumeVideoView"}));
}

TEST_F(BookLaunchTest, APreviewRelaunchWithoutAFinishedDownloadDoesNothing) {
    writeFile(root / "folder/book.xml", kBookWithoutPages);
    launch(false, false, (root / "folder").string() + "/");
    // Remembered so that the later comparison shows the same records are still in place, not equal
    // ones read again.
    BookProperties* records = BookManager::sharedBookManager()->getBookProperties();
    ASSERT_NE(records, nullptr);
    host.clearCalls();
    // No download has finished, so there is nothing to switch to; the book that is loaded has to
    // stay and the host must not be called.
    BookManager::sharedBookManager()->replaceSceneToPreview();
    EXPECT_EQ(BookManager::sharedBookManager()->getBookProperties(), records);
    EXPECT_NE(Book::existingBook(), nullptr);
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(BookLaunchTest, TheApplicationSetsUpTheDirectorThenAsksAboutThePreview) {
    Director* director = Director::getInstance();
    // This value and the scale below differ from what the application sets, so the checks prove
    // that it sets them itself.
    director->setAnimationInterval(0.5);
    director->setContentScaleFactor(2.0f);
    // Leads the launch to the waiting page, so this test needs no book on disk.
    host.answers.isLaunchedToWaitingPage = true;
    LumekoApplication application;
    EXPECT_TRUE(application.applicationDidFinishLaunching());

    // The design size is upright although the view was made 1024 wide and 768 high, so it does not
    // follow the view's own shape.
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(768, 1024));
    EXPECT_EQ(view->getResolutionPolicy(), engine::kResolutionShowAll);
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    // Replaces the half second set above by sixty frames a second.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getProjection(), Director::Projection::TwoD);
    // Preview mode: the waiting page, and no questions about a book.
    EXPECT_EQ(host.callNames(false), (Names{"isLaunchedToWaitingPage", "getExternalStoragePath"}));
}

} // namespace
