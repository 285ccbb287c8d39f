// The whole live preview between the two built programs, on this machine's loopback: lumeko-book
// serve sends a copy of the sample book to a headless lumeko-player started into preview mode,
// the player shows its waiting page while the files arrive and then the book; a changed picture
// and a second serve fetch only that picture. Each run takes free ports of its own.

#include "PlayerRun.h"
#include "ProgramRun.h"
#include "UdpPeer.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// The first download is slowed to take about twelve seconds whatever the sample book's size, long
// enough for the waiting page's picture to be taken in the middle of it on a busy machine.
constexpr double kDownloadSeconds = 12;

// Both UDP ports are free when chosen, and never the same one (the command would come back to
// the tool that sent it).
struct Ports {
    int device = freePort(true);
    int reply = otherFreeUdpPort(device);
    int http = freePort(false);

    static int otherFreeUdpPort(int taken) {
        int port = freePort(true);
        while (port == taken)
            port = freePort(true);
        return port;
    }
};

// KiB a second that spread the book's files over kDownloadSeconds.
std::string slowRate(const fs::path& book) {
    uintmax_t bytes = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(book))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return std::to_string(std::max<uintmax_t>(1, uintmax_t(double(bytes) / 1024 / kDownloadSeconds)));
}

ProgramOutput serve(const fs::path& book, const Ports& ports, bool slow) {
    std::vector<std::string> args = {LUMEKO_BOOK_BINARY,
                                     "serve",
                                     book,
                                     "--device",
                                     "127.0.0.1",
                                     "--device-port",
                                     std::to_string(ports.device),
                                     "--reply-port",
                                     std::to_string(ports.reply),
                                     "--http-port",
                                     std::to_string(ports.http),
                                     "--idle",
                                     "1"};
    if (slow) args.insert(args.end(), {"--limit-rate", slowRate(book)});
    return runProgram(args);
}

// Waits until the player's trace holds `text`: up to four minutes, since a sanitizer build on a
// busy machine draws the book's frames well behind real time.
bool traceSays(const std::string& trace, const std::string& text) {
    for (int i = 0; i < 2400; ++i) {
        std::ifstream in(trace);
        const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (lines.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The files the device was sent, in order.
Lines filesSent(const ProgramOutput& run) {
    Lines sent;
    for (const std::string& line : splitLines(run.out))
        if (line.rfind("sent ", 0) == 0 && line.find('"') == std::string::npos)
            sent.push_back(line.substr(5, line.find(" (") - 5));
    return sent;
}

// book.xml and the files of the four folders: what the device keeps.
Lines bookFiles(const fs::path& book) {
    Lines files = {"files.list", "book.xml"};
    Lines inFolders;
    for (const char* folder : {"fonts", "images", "sounds", "videos"})
        for (const fs::directory_entry& entry : fs::directory_iterator(book / folder))
            inFolders.push_back(std::string(folder) + "/" + entry.path().filename().string());
    std::sort(inFolders.begin(), inFolders.end());
    files.insert(files.end(), inFolders.begin(), inFolders.end());
    return files;
}

bool isBar(const Rgb& c) {
    return near(c, Rgb{12, 189, 231}, 40);
}

// The progress bar's length in screen pixels: the longest run of its colour along the rows just
// below the status line.
int barLength(const Screenshot& shot) {
    int longest = 0;
    for (int y = 36; y < 52; ++y) {
        int run = 0;
        for (int x = 0; x < shot.width(); ++x) {
            run = isBar(shot.at(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

int countEvents(const PlayerRun& run, const std::string& ev, const std::string& key,
                const std::string& value) {
    int count = 0;
    for (const JsonValue* e : run.events(ev))
        if ((*e)[key].text == value) ++count;
    return count;
}

bool logged(const PlayerRun& run, const std::string& part) {
    for (const JsonValue* e : run.events("log"))
        if ((*e)["message"].text.find(part) != std::string::npos) return true;
    return false;
}

TEST(PreviewRoundTrip, ServeSendsTheSampleBookAndThenOnlyAChangedPicture) {
    const std::string work = scratchFolder("preview-round-trip");
    const fs::path book = fs::path(work) / "sample";
    fs::copy(fs::path(LUMEKO_SOURCE_DIR) / "books" / "sample", book, fs::copy_options::recursive);
    const Ports ports;
    setenv("LUMEKO_PREVIEW_PORT", std::to_string(ports.device).c_str(), 1);
    setenv("LUMEKO_PREVIEW_REPLY_PORT", std::to_string(ports.reply).c_str(), 1);
    setenv("LUMEKO_PREVIEW_HTTP_PORT", std::to_string(ports.http).c_str(), 1);

    const std::string waiting = work + "waiting.png", first = work + "first.png",
                      second = work + "second.png";
    const std::string script = work + "preview.script";
    std::ofstream(script) << "# virtual seconds, paced to real time in preview mode\n"
                          << "wait 5\nscreenshot " << waiting << "\n"
                          << "wait 19\nscreenshot " << first << "\n"
                          << "wait 8\nscreenshot " << second << "\nwait 0.5\n";
    const std::string trace = work + "trace.jsonl";
    ProgramOutput player;
    // Joined however the test ends: the player's script ends its run.
    struct JoinedThread {
        std::thread thread;
        ~JoinedThread() {
            if (thread.joinable()) thread.join();
        }
    } playerThread{std::thread([&] {
        player = runProgram({LUMEKO_PLAYER_BINARY, "--headless", "--preview", "--storage", work + "storage",
                             "--script", script, "--trace", trace});
    })};

    // The command goes once the player listens: a player slow to start must not miss it.
    EXPECT_TRUE(
        traceSays(trace, "listening for the authoring tool on UDP port " + std::to_string(ports.device)));
    const ProgramOutput firstServe = serve(book, ports, true);
    EXPECT_EQ(firstServe.status, 0) << firstServe.err;
    const Lines out = splitLines(firstServe.out);
    EXPECT_NE(std::find(out.begin(), out.end(),
                        "sent \"idownloadandrun\" to 127.0.0.1:" + std::to_string(ports.device)),
              out.end())
        << firstServe.out;
    EXPECT_NE(std::find(out.begin(), out.end(), "127.0.0.1 answered \"idownloadandrun\""), out.end())
        << firstServe.out;
    EXPECT_EQ(filesSent(firstServe), bookFiles(book));
    EXPECT_NE(firstServe.err.find("not offered: README.md"), std::string::npos) << firstServe.err;

    // Once the player has taken the downloaded book's picture, the sun of its first page turns
    // magenta; only it travels the second time.
    ASSERT_TRUE(traceSays(trace, "\"screenshot " + first + "\""));
    ASSERT_TRUE(writePng((book / "images" / "sun.png").string(), 180, 180, 255, 0, 255));
    const ProgramOutput secondServe = serve(book, ports, false);
    EXPECT_EQ(secondServe.status, 0) << secondServe.err;
    EXPECT_EQ(filesSent(secondServe), (Lines{"files.list", "images/sun.png"})) << secondServe.out;

    playerThread.thread.join();
    EXPECT_EQ(player.status, 0) << player.err;
    std::ifstream traceFile(trace);
    const std::string traceText((std::istreambuf_iterator<char>(traceFile)),
                                std::istreambuf_iterator<char>());
    PlayerRun run;
    run.trace = readTrace(traceText, {"t", "frame", "ev"}, run.traceValid);
    EXPECT_TRUE(run.traceValid);
    EXPECT_EQ(countEvents(run, "launch", "phase", "waiting"), 1);
    EXPECT_TRUE(logged(run, "listening for the authoring tool on UDP port " + std::to_string(ports.device)));
    EXPECT_TRUE(logged(run, "datagram of 15 bytes from 127.0.0.1: answered idownloadandrun"));
    // Every file but the list and the sun was up to date the second time.
    const std::string upToDate = std::to_string(bookFiles(book).size() - 2);
    EXPECT_TRUE(logged(run, "done: 1 files fetched, " + upToDate + " up to date, 0 failed"));
    EXPECT_EQ(countEvents(run, "host", "name", "finishedBookLaunching"), 2);
    EXPECT_EQ(run.pagesShown(), (std::vector<int>{0, 0}));

    // Mid-download: the dark waiting page, its status line and a bar part of the way across.
    Screenshot shot;
    ASSERT_TRUE(shot.load(waiting));
    EXPECT_TRUE(near(shot.at(512, 600), Rgb{23, 27, 32}, 12)) << describe(shot.at(512, 600));
    const int full = int((768 - 60) * 0.75f);
    const int bar = barLength(shot);
    EXPECT_GT(bar, full / 50) << "the bar has moved";
    EXPECT_LT(bar, full * 95 / 100) << "and is not full yet";

    // The downloaded book's first page, as the book itself looks when played directly.
    Screenshot firstPage, direct, changed;
    ASSERT_TRUE(firstPage.load(first));
    const std::string directShot = work + "direct.png";
    const ProgramOutput directRun = runProgram(
        {LUMEKO_PLAYER_BINARY, "--headless", "--frames", "240", "--storage", work + "direct-storage",
         "--screenshot", directShot, (fs::path(LUMEKO_SOURCE_DIR) / "books" / "sample").string()});
    ASSERT_EQ(directRun.status, 0) << directRun.err;
    ASSERT_TRUE(direct.load(directShot));
    EXPECT_LT(firstPage.differenceTo(direct), 0.01);

    // After the second round trip the sun is magenta, and the rest of the page is as it was.
    ASSERT_TRUE(changed.load(second));
    EXPECT_TRUE(near(changed.at(840, 180), Rgb{255, 0, 255})) << describe(changed.at(840, 180));
    EXPECT_FALSE(near(firstPage.at(840, 180), Rgb{255, 0, 255}));
    EXPECT_LT(changed.differenceTo(firstPage), 0.1);
}

} // namespace
