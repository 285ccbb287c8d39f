/*
 * Plays preview mode from end to end in one process: the application launches into the waiting
 * page, a UDP peer sends the command, the listener thread downloads from the BookServer, and
 * frames drawn by the test thread start the book. The GL side moves only when a test draws a
 * frame, so waits that depend on it pass frame() as the step to repeat. launch() must come before
 * sendCommand(), which needs a listener to talk to.
 */
#include "PreviewTestSupport.h"
#include "UdpPeer.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "player/book/Book.h"
#include "player/book/BookManager.h"
#include "player/book/LumekoApplication.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/media/LumekoExitBook.h"
#include "player/preview/PreviewPage.h"
#include "tests/support/PlayerTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Director;
using engine::RefPtr;

namespace {

using Paths = std::vector<std::string>;

// The picture keeps jumping while the page shows: a page left for the waiting page has actions
// running to the end.
const char* const kOnePictureBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<book version="1" width="1024" height="768" orientation="landscape"><pages><page pagenumber="0"><layers><layer><objects>
  <object type="image" id="1" file="images/dot.png" x="512" y="384" z="0" scale="1" opacity="1" originWidth="64" originHeight="64">
    <actions><action type="jump" trigger="7" height="30" duration="0.5" repeat="20"/></actions>
  </object>
</objects></layer></layers></page></pages></book>)";

// Well-formed, so the download succeeds, but there is no page to show and the launch that follows
// it fails.
const char* const kBookWithoutPages =
    R"(<?xml version="1.0" encoding="UTF-8"?><book version="1"><pages/></book>)";

// Another red value gives other file bytes and thus a new digest, which is how the tests make the
// picture count as changed.
std::string pictureBytes(uint8_t red) {
    const std::string path = scratchFolder("preview-picture") + "dot.png";
    EXPECT_TRUE(writePng(path, 64, 64, red, 80, 40));
    return fileText(path);
}

std::vector<std::string> g_messages;

// The player as it starts into preview mode: the application launched into the waiting page, a
// real listener thread on a free port answering the test's peer, the test thread as GL thread.
class PreviewProtocolTest : public PreviewTest {
  protected:
    void SetUp() override {
        PreviewTest::SetUp();
        // The listener's answers go to replyPort, so it has to name the peer's port before
        // launch() passes the settings on.
        settings.replyPort = peer.port();
        engine::Clock::shared().setMode(engine::Clock::Mode::Virtual);
        engine::GLView* view = engine::GLView::createOffscreen(engine::Size(1024, 768));
        ASSERT_NE(view, nullptr);
        Director::getInstance()->setOpenGLView(view);
        g_messages.clear();
        // Message boxes are collected instead of shown. The list is a global that outlives a test,
        // so it is cleared first, and TearDown() removes the sink.
        engine::setMessageBoxSink([](const char* text, const char*) { g_messages.push_back(text); });
        server.setFile("book.xml", kOnePictureBook);
        server.setFile("images/dot.png", pictureBytes(200));
        server.setFile("sounds/tap.wav", "a tap");
    }
    void TearDown() override {
        releasePlayerSingletons();
        BookManager::sharedBookManager()->setIsFinishedBookLaunching(false);
        Director::destroyInstance();
        engine::setMessageBoxSink({});
        PreviewTest::TearDown();
    }

    void launch(bool intoWaitingPage = true) {
        host.answers.isLaunchedToWaitingPage = intoWaitingPage;
        // The launch below makes the protocol, so its settings have to be in place first.
        PreviewProtocol::setDefaultSettings(settings);
        LumekoApplication application;
        ASSERT_TRUE(application.applicationDidFinishLaunching());
        frame();
        if (intoWaitingPage) {
            // A port other than 0 means that the listener is bound and a command can reach it. A
            // failed ASSERT in a helper like this leaves only the helper, not the test that called
            // it.
            ASSERT_TRUE(waitFor([] { return PreviewProtocol::existingProtocol()->listeningPort() != 0; }));
        }
    }
    void frame() { Director::getInstance()->drawScene(); }
    void sendCommand() {
        server.clearRequests();
        // The listener of an earlier round may be gone and the next one not yet bound, so this
        // waits for a port and draws frames meanwhile.
        ASSERT_TRUE(waitFor([] { return PreviewProtocol::existingProtocol()->listeningPort() != 0; }, 10,
                            [this] { frame(); }));
        ASSERT_TRUE(peer.send(protocol()->listeningPort(), "idownloadandrun"));
        // The echo shows that the listener has taken the command, so no test has to guess a delay.
        EXPECT_EQ(peer.receive(), "idownloadandrun");
    }
    PreviewPage* waitingPageShown() {
        return dynamic_cast<PreviewPage*>(Director::getInstance()->getRunningScene());
    }
    bool bookShown() {
        Book* book = Book::existingBook();
        // A book may have no current page yet, and a page may exist before its scene runs, so both
        // are checked.
        LumekoPage* page = book ? book->getCurrentPage() : nullptr;
        return page && Director::getInstance()->getRunningScene() == page->getScene();
    }
    // Frames until the downloaded book's first page is on screen.
    void playUntilTheBookShows() {
        ASSERT_TRUE(waitFor([this] { return bookShown(); }, 15, [this] { frame(); }));
    }

    UdpPeer peer;
};

TEST_F(PreviewProtocolTest, TheWaitingPageListensShowsProgressAndStartsTheDownloadedBook) {
    launch();
    PreviewPage* waiting = waitingPageShown();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(host.callNames(false), (Paths{"isLaunchedToWaitingPage", "getExternalStoragePath"}));
    const engine::Size window = Director::getInstance()->getWinSize();
    ASSERT_NE(waiting->getLabel(), nullptr);
    EXPECT_EQ(waiting->getLabel()->getString(), "Waiting for download...");
    EXPECT_EQ(waiting->getLabel()->getPosition(), engine::Point(30, window.height - 50));
    EXPECT_EQ(waiting->getProgressBar()->getPosition(), engine::Point(30, window.height - 60));
    EXPECT_EQ(waiting->getProgressBar()->getContentSize(), engine::Size(10, 3)) << "as built";
    // The frame drawn in launch() left the bar at its built width of 10; it takes this second one
    // for the tick to set it to 0.
    frame();
    EXPECT_EQ(waiting->getProgressBar()->getContentSize(), engine::Size(0, 3)) << "as the first tick sets it";
    ASSERT_NE(waiting->getLoadingSprite(), nullptr);
    EXPECT_EQ(waiting->getLoadingSprite()->getPosition(), engine::Point(window.width / 2, window.height / 2));
    EXPECT_TRUE(protocol()->isListening());

    // A slow network, so that frames see the download go by.
    server.setDelaySeconds(0.2);
    sendCommand();
    std::vector<std::pair<std::string, float>> seen;
    // Stops once the page is replaced or the download is done, and notes each new label text with
    // the bar's width in the frame that first shows it.
    ASSERT_TRUE(waitFor([&] { return waitingPageShown() != waiting || protocol()->isDownloadFinished(); }, 15,
                        [&] {
                            frame();
                            if (waitingPageShown() == waiting &&
                                (seen.empty() || seen.back().first != waiting->getLabel()->getString()))
                                seen.push_back({waiting->getLabel()->getString(),
                                                waiting->getProgressBar()->getContentSize().width});
                        }));
    playUntilTheBookShows();
    // The bar spans the window less 60, in quarters, as three entries and the final empty read
    // make a total of 4. In a window 1024 wide that is 964, giving 241 for book.xml and 482 for
    // the picture. The third file is not compared, since the download may end before a frame shows
    // it.
    const float full = window.width - 60;
    const std::vector<std::pair<std::string, float>> expected = {
        {"Waiting for download...", 0}, {"book.xml", full / 4}, {"images/dot.png", full / 2}};
    ASSERT_GE(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first);
        EXPECT_FLOAT_EQ(seen[i].second, expected[i].second) << seen[i].first;
    }

    EXPECT_EQ(server.requests(), (Paths{"files.list", "book.xml", "images/dot.png", "sounds/tap.wav"}));
    EXPECT_EQ(engine::FileUtils::getInstance()->getResourceDirectory(), previewFolder());
    EXPECT_EQ(BookManager::sharedBookManager()->getFilePath(), previewFolder());
    EXPECT_EQ(host.count("finishedBookLaunching"), 1);
    // Launching the book used up the finished mark, so the same download does not start it a
    // second time.
    EXPECT_FALSE(protocol()->isDownloadFinished());
    // The listener thread logs; the GL thread hands it to the host.
    EXPECT_TRUE(logged("datagram of 15 bytes from 127.0.0.1: answered idownloadandrun"));
    EXPECT_TRUE(logged("downloaded images/dot.png"));
    // A new listener waits for the next command.
    EXPECT_TRUE(waitFor([] { return PreviewProtocol::existingProtocol()->listeningPort() != 0; }));
}

TEST_F(PreviewProtocolTest, ACommandWhileABookShowsLeavesItForAFreshWaitingPage) {
    launch();
    // The reference keeps the first page alive after it leaves the screen. Its status can still be
    // read, and no new page can be built at the same address, which would upset the comparison
    // below.
    RefPtr<PreviewPage> first = waitingPageShown();
    sendCommand();
    playUntilTheBookShows();
    const std::string firstStatus = first->getStatusText();

    server.setFile("images/dot.png", pictureBytes(20));
    server.setDelaySeconds(0.2);
    sendCommand();
    // Right after the command the old book still counts as shown, so the waiting page must be seen
    // before playUntilTheBookShows() means anything. The delay on each answer keeps that page up
    // long enough for a frame to catch it.
    ASSERT_TRUE(waitFor([&] { return waitingPageShown() != nullptr; }, 10, [&] { frame(); }));
    PreviewPage* second = waitingPageShown();
    EXPECT_NE(second, first.get()) << "a fresh page, whose tick runs";
    EXPECT_EQ(second, protocol()->getCurrentWaitingPage());
    playUntilTheBookShows();
    EXPECT_EQ(server.requests(), (Paths{"files.list", "images/dot.png"}));
    EXPECT_EQ(first->getStatusText(), firstStatus) << "the page that is gone hears nothing of this download";
    EXPECT_EQ(host.count("finishedBookLaunching"), 2);
}

TEST_F(PreviewProtocolTest, ADownloadThatEndsBetweenTwoFramesStillStartsTheBook) {
    launch();
    sendCommand();
    playUntilTheBookShows();

    // The whole download runs before the book's page sees it start.
    server.setFile("images/dot.png", pictureBytes(20));
    // Called on the test thread, this returns only when the download is over, so no frame can fall
    // between its start and its end.
    protocol()->startFileDownload("127.0.0.1");
    EXPECT_FALSE(protocol()->isStartFileDownload());
    EXPECT_TRUE(protocol()->isDownloadFinished());
    // bookShown() is already true because the earlier book is still on screen, so the second
    // launch has to be recognised by the host's count.
    ASSERT_TRUE(waitFor([&] { return host.count("finishedBookLaunching") == 2; }, 10, [&] { frame(); }));
    playUntilTheBookShows();
}

TEST_F(PreviewProtocolTest, ABookThatCannotBePlayedShowsAFreshWaitingPageThatKeepsWaiting) {
    server.setFile("book.xml", kBookWithoutPages);
    launch();
    RefPtr<PreviewPage> first = waitingPageShown();
    sendCommand();
    ASSERT_TRUE(waitFor([&] { return !g_messages.empty(); }, 10, [&] { frame(); }));
    EXPECT_EQ(g_messages, (Paths{"Failed to create current page!"}));
    // A waiting page alone is not enough, as it could still be the first one; the failed launch
    // must bring up another.
    ASSERT_TRUE(waitFor([&] { return waitingPageShown() && waitingPageShown() != first.get(); }, 10,
                        [&] { frame(); }));
    // Without its tick scheduled, a page would show its text but not notice the next download.
    EXPECT_TRUE(waitingPageShown()->isScheduled("PreviewPage::tick"));

    // The page on screen still sees the next download through.
    server.setFile("book.xml", kOnePictureBook);
    sendCommand();
    playUntilTheBookShows();
}

TEST_F(PreviewProtocolTest, AStalledServerTimesOutWhileThePlayerDrawsOn) {
    server.setBehaviour("files.list", BookServer::Behaviour::Stall);
    launch();
    PreviewPage* waiting = waitingPageShown();
    sendCommand();
    const unsigned before = Director::getInstance()->getTotalFrames();
    ASSERT_TRUE(
        waitFor([&] { return waiting->getStatusText().rfind("Download failed: files.list: ", 0) == 0; }, 10,
                [&] { frame(); }))
        << waiting->getStatusText();
    // If the stall blocked the GL thread, hardly any frames would get through; more than 10 show
    // that the download waits on another thread.
    EXPECT_GT(Director::getInstance()->getTotalFrames(), before + 10) << "frames went on during the stall";
    EXPECT_EQ(waiting->getLabel()->getString(), waiting->getStatusText());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), waiting) << "nothing was launched";
    // The listener is back for the next try.
    server.setBehaviour("files.list", BookServer::Behaviour::Serve);
    sendCommand();
    playUntilTheBookShows();
}

TEST_F(PreviewProtocolTest, LeavingTheBookStopsTheListener) {
    launch();
    // Kept now, because listeningPort() turns 0 once the listener stops and the datagram below
    // needs the old number.
    const int port = protocol()->listeningPort();
    LumekoExitBook().exitBook();
    EXPECT_FALSE(protocol()->isListening());
    // isListening() is false at once, but the listener thread gives up its port in its own time,
    // hence the wait.
    EXPECT_TRUE(waitFor([&] { return protocol()->listeningPort() == 0; }));
    ASSERT_TRUE(peer.send(port, "idownloadandrun"));
    EXPECT_EQ(peer.receive(0.3), "(none)");
}

TEST_F(PreviewProtocolTest, ANormalLaunchNeverListens) {
    const std::string folder = scratchFolder("preview-normal-launch");
    writeText(folder + "book.xml", kOnePictureBook);
    writeText(folder + "images/dot.png", pictureBytes(200));
    host.answers.bookPath = folder;
    launch(false);
    EXPECT_TRUE(bookShown());
    // Null rather than merely idle: this launch made no protocol, so there is no listener that
    // could answer.
    EXPECT_EQ(PreviewProtocol::existingProtocol(), nullptr);
}

} // namespace
