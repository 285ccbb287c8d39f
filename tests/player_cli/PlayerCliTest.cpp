/*
 * Starts the player as a separate process and checks what it shows to the outside: exit status,
 * the two output streams, trace events and PNG files. The fixture gives a test its scratch folder,
 * and play() runs a book headless with the trace on standard output and the storage in that
 * folder. runPlayer() splits the output into a PlayerRun, whose helpers search the trace by event.
 * Tests that need other options call runPlayer() or runProgram() directly. A field absent from an
 * event reads as empty text, 0 or false.
 */
#include "JsonLine.h"
#include "ProgramRun.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What one run left behind. events() and host() return pointers into trace, so the PlayerRun must
// outlive them and its trace must stay unchanged.
struct PlayerRun {
    int status = -1;
    std::string out, err;
    std::vector<JsonValue> trace;
    std::vector<std::string> errLines;
    // Cleared by readTrace when a line is not a JSON object with t, frame and ev; stays true for a
    // run that printed no trace.
    bool traceValid = true;

    // The trace's events named `ev`, in order.
    std::vector<const JsonValue*> events(const std::string& ev) const { return traceEvents(trace, ev); }
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> names;
        for (const JsonValue* e : events("host"))
            names.push_back((*e)["name"].text);
        return names;
    }
    // Finds the first call of that name only; null when the host was not asked.
    const JsonValue* host(const std::string& name) const {
        for (const JsonValue* e : events("host"))
            if ((*e)["name"].text == name) return e;
        return nullptr;
    }
    bool hasLog(const std::string& tag, const std::string& message) const {
        for (const JsonValue* e : events("log"))
            if ((*e)["tag"].text == tag && (*e)["message"].text == message) return true;
        return false;
    }
    // Lines the program itself wrote to standard error (log lines are "[tag] ...").
    std::vector<std::string> ownErrorLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : errLines)
            if (line.rfind("lumeko-player:", 0) == 0) lines.push_back(line);
        return lines;
    }
};

PlayerRun runPlayer(const std::vector<std::string>& args) {
    std::vector<std::string> all = {LUMEKO_PLAYER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    ProgramOutput output = runProgram(all);
    PlayerRun run;
    run.status = output.status;
    run.out = std::move(output.out);
    run.err = std::move(output.err);
    // Split from run.err, since output.err has been moved from by now.
    run.errLines = splitLines(run.err);
    run.trace = readTrace(run.out, {"t", "frame", "ev"}, run.traceValid);
    return run;
}

// Width and height from a PNG's header; false when the file is not a PNG.
bool pngSize(const std::string& path, int& width, int& height) {
    std::ifstream file(path, std::ios::binary);
    // The signature takes 8 bytes, then come the first chunk's length and type at 4 bytes each,
    // which puts the width at 16 and the height at 20, the last of the 24 bytes.
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(magic, magic + 8, header)) return false;
    // Big-endian: the bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640. They are unsigned, so a high
    // byte is not sign-extended into the others.
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    width = be32(16);
    height = be32(20);
    return true;
}

class PlayerCli : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running test's name goes into the folder's name, so tests of this fixture don't
        // share files.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = scratchFolder(std::string("cli-") + info->name());
        m_book = fs::path(LUMEKO_SOURCE_DIR) / "tests" / "books" / "minimal";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& relative) const { return (m_dir / relative).string(); }

    // Zips `folder`'s files under `inner` ("" for the archive's root) into `archive`.
    void zipBook(const std::string& archive, const std::string& inner) const {
        // The book is copied to a staging tree first, because zip records paths as they lie on
        // disk: with inner "title" the book's files become title/..., with "" they lie at the
        // root.
        fs::path staging = m_dir / "staging";
        fs::remove_all(staging);
        fs::path target = inner.empty() ? staging : staging / inner;
        fs::create_directories(target);
        fs::copy(m_book, target, fs::copy_options::recursive);
        // Zipping . from inside the staging folder keeps the scratch path out of the entry names.
        std::string command = "cd '" + staging.string() + "' && zip -qr '" + path(archive) + "' .";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        fs::remove_all(staging);
    }

    // Extra options come after the fixed ones and the book goes last. Runs within one test share
    // the storage folder.
    PlayerRun play(const std::string& book, std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {"--headless", "--trace", "-", "--storage", path("storage")};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(book);
        return runPlayer(args);
    }

    fs::path m_dir;
    fs::path m_book;
};

// The first four host calls expected of a launch, in this order, whether the book is a folder or
// an archive and even when it can't be opened.
const std::vector<std::string> kLaunchQuestions = {"isLaunchedToWaitingPage", "hasDownloadedExpansionFile",
                                                   "useZipFile", "getBookPath"};

// Shortens the list but never pads it, so a run with fewer calls than n fails the comparison
// instead of reading past the end.
std::vector<std::string> firstCalls(const PlayerRun& run, size_t n) {
    std::vector<std::string> calls = run.hostCalls();
    if (calls.size() > n) calls.resize(n);
    return calls;
}

} // namespace

TEST_F(PlayerCli, FolderBookLaunchesAskingTheHostInOrder) {
    PlayerRun run = play(m_book.string(), {"--frames", "5"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.traceValid);
    EXPECT_EQ(firstCalls(run, 4), kLaunchQuestions);
    const JsonValue* bookPath = run.host("getBookPath");
    ASSERT_NE(bookPath, nullptr);
    // The command line names the folder without a final slash; the host's answer adds it.
    EXPECT_EQ((*bookPath)["result"].text, m_book.string() + "/");
    EXPECT_EQ((*run.host("useZipFile"))["result"].boolean, false);
    EXPECT_EQ((*run.host("hasDownloadedExpansionFile"))["result"].boolean, false);
    EXPECT_NE(run.host("finishedBookLaunching"), nullptr);

    auto launches = run.events("launch");
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ((*launches[0])["phase"].text, "start");
    EXPECT_EQ((*launches[0])["kind"].text, "folder");
    EXPECT_EQ((*launches[1])["phase"].text, "finished");
    // --frames 5 bounds the trace: no event may carry a later frame.
    for (const JsonValue& line : run.trace)
        EXPECT_LE(line["frame"].number, 5);
    // The host's debug log is in the trace only.
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.hasLog("BookParser", "No error"));
    EXPECT_TRUE(fs::is_directory(path("storage/LumekoBooksImages")));
}

// The libraries only some books need (archives, sound, downloads, clips, JPEG and TIFF pictures)
// are bound when first called, not linked at start: the dynamic loader lists none of them for the
// player.
TEST(PlayerLibraries, OnlyWhatEveryRunNeedsIsLoadedAtStart) {
    // With this variable set, glibc's loader prints the libraries it would load and ends without
    // running the program. runProgram passes on this process's environment, so it is unset right
    // after, or later runs would only list libraries too.
    setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
    ProgramOutput output = runProgram({LUMEKO_PLAYER_BINARY});
    unsetenv("LD_TRACE_LOADED_OBJECTS");
    ASSERT_EQ(output.status, 0) << output.err;
    // A library that must be there proves the list was printed; with empty output the absences
    // below would pass for nothing.
    ASSERT_NE(output.out.find("libSDL2-2.0.so"), std::string::npos) << output.out;
    for (const char* lazy :
         {"libSDL2_mixer", "libzip", "libcurl", "libSDL2_image", "libtiff", "libavcodec", "libavformat"})
        EXPECT_EQ(output.out.find(lazy), std::string::npos) << lazy << " is linked at start:\n" << output.out;
}

TEST_F(PlayerCli, ZippedBooksLaunchFromTheArchive) {
    zipBook("root.zip", "");
    zipBook("nested.zip", "title");
    zipBook("main.obb", "book");
    struct Case {
        std::string given;
        bool zip, expansion;
        std::string bookPath;
    };
    // nested.zip is given with and without its inner folder and both must end at the same book
    // path, so a bare archive has to be searched for the book's folder. The .obb is announced by
    // the expansion question instead of the zip one.
    const Case cases[] = {
        {path("root.zip"), true, false, path("root.zip") + "/"},
        {path("nested.zip"), true, false, path("nested.zip") + "/title/"},
        {path("nested.zip/title/"), true, false, path("nested.zip") + "/title/"},
        {path("main.obb/book"), false, true, path("main.obb") + "/book/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        PlayerRun run = play(c.given, {"--frames", "2"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(firstCalls(run, 4), kLaunchQuestions);
        EXPECT_EQ((*run.host("useZipFile"))["result"].boolean, c.zip);
        EXPECT_EQ((*run.host("hasDownloadedExpansionFile"))["result"].boolean, c.expansion);
        EXPECT_EQ((*run.host("getBookPath"))["result"].text, c.bookPath);
        EXPECT_NE(run.host("finishedBookLaunching"), nullptr);
        EXPECT_EQ(run.err, "");
        if (c.zip) {
            // The zip launch reports where it looks.
            EXPECT_TRUE(run.hasLog("BOOKMANAGER", "ZIP"));
            EXPECT_TRUE(run.hasLog("filePath", c.bookPath + "book.xml"));
            // Cuts after the first .zip: ".../nested.zip/title/" becomes ".../nested.zip". The
            // scratch folder's own path must not contain .zip.
            EXPECT_TRUE(run.hasLog("zipFilePath", c.bookPath.substr(0, c.bookPath.find(".zip") + 4)));
        }
    }
}

TEST_F(PlayerCli, UnopenableBooksFailWithOneClearLine) {
    zipBook("title.zip", "book");
    fs::create_directories(path("empty"));
    struct Case {
        std::string given;
        std::string reason;  // part of the one line
        bool launchFinishes; // a folder launch still finishes, with a book without pages
    };
    // The first two are folders, where the host still hears that launching finished; in the
    // archive cases it does not. other/ is missing from an archive that does exist, which
    // separates a wrong entry from a wrong file.
    const Case cases[] = {
        {path("missing"), "no such file or folder", true},
        {path("empty"), "no book.xml in the folder", true},
        {path("nothere.zip/book/"), "no such archive", false},
        {path("title.zip/other/"), "no entry other/book.xml", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // No --frames here: the run has to end by itself.
        PlayerRun run = play(c.given);
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.traceValid);
        // One line and nothing else: not the file layer's lines that say the same.
        const std::vector<std::string>& lines = run.errLines;
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind("lumeko-player: cannot open the book: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // The player still asked its questions and the host answered from BOOK.
        EXPECT_EQ(firstCalls(run, 4), kLaunchQuestions);
        EXPECT_EQ(run.host("finishedBookLaunching") != nullptr, c.launchFinishes);
        auto launches = run.events("launch");
        ASSERT_FALSE(launches.empty());
        // The failure is the last launch event even for the folders, where the host was also told
        // that launching finished.
        EXPECT_EQ((*launches.back())["phase"].text, "failed");
        EXPECT_NE((*launches.back())["reason"].text.find(c.reason), std::string::npos);
    }
}

TEST_F(PlayerCli, ScriptRunsOnVirtualTimeAndWritesScreenshots) {
    {
        std::ofstream script(path("script.txt"));
        script << "# half a second, a picture, two frames, another, leave\n"
                  "wait 0.5\nscreenshot "
               << path("middle.png") << "\nframes 2\nscreenshot " << path("end.png") << "\nexit\nblow\n";
    }
    PlayerRun run = play(m_book.string(), {"--size", "640x480", "--script", path("script.txt"),
                                           "--screenshot", path("last.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The page is on screen once frame 0 is drawn; the script's time 0 is the frame after.
    double shownIn = -1;
    // Keeps the first shown page only; -1 stays when none was shown and fails the check.
    for (const JsonValue* e : run.events("page"))
        if ((*e)["phase"].text == "shown" && shownIn < 0) shownIn = (*e)["frame"].number;
    EXPECT_EQ(shownIn, 0);
    const int start = 1;
    struct Shot {
        std::string path;
        double frame;
    };
    // Time advances 1/60 s a frame: 0.5 s is 30 frames, so the first picture falls on frame 31,
    // and two frames later the second falls on 33.
    for (const Shot& shot : {Shot{path("middle.png"), start + 30.0}, Shot{path("end.png"), start + 32.0}}) {
        // Without the flag, a missing log line would leave nothing to check and pass.
        bool logged = false;
        for (const JsonValue* e : run.events("log")) {
            if ((*e)["message"].text != "screenshot " + shot.path) continue;
            logged = true;
            EXPECT_EQ((*e)["frame"].number, shot.frame);
            // Frame 31 is at 31 / 60 = 0.516667 s; the tolerance allows for the trip through
            // decimal text.
            EXPECT_NEAR((*e)["t"].number, shot.frame / 60, 1e-9);
        }
        EXPECT_TRUE(logged) << shot.path;
    }
    // exit ends the run in its frame: nothing after it plays.
    for (const JsonValue& line : run.trace)
        EXPECT_LE(line["frame"].number, start + 32) << line["ev"].text;
    for (const std::string& shot : {path("middle.png"), path("end.png"), path("last.png")}) {
        int width = 0, height = 0;
        ASSERT_TRUE(pngSize(shot, width, height)) << shot;
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
    }
}

TEST_F(PlayerCli, FramesCutsALongScriptShort) {
    { std::ofstream(path("long.txt")) << "wait 100\n"; }
    // 100 s would be 6000 frames; --frames ends the run after 3, and the screenshot is still
    // written.
    PlayerRun run = play(m_book.string(),
                         {"--script", path("long.txt"), "--frames", "3", "--screenshot", path("shot.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    int width = 0, height = 0;
    ASSERT_TRUE(pngSize(path("shot.png"), width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);

    // A picture asked for in the frame that leaves is the last one drawn.
    { std::ofstream(path("leave.txt")) << "frames 1\nscreenshot " << path("leaving.png") << "\nexit\n"; }
    run = play(m_book.string(), {"--script", path("leave.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(pngSize(path("leaving.png"), width, height));
}

TEST_F(PlayerCli, TraceGoesToAFileWhenNamed) {
    // play() would send the trace to standard output, so the options are written out here.
    PlayerRun run = runPlayer({"--headless", "--frames", "1", "--storage", path("storage"), "--trace",
                               path("trace.jsonl"), m_book.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    std::ifstream file(path("trace.jsonl"));
    std::string first;
    ASSERT_TRUE(std::getline(file, first));
    JsonValue value;
    ASSERT_TRUE(JsonValue::parse(first, value)) << first;
    EXPECT_EQ(value["ev"].text, "launch");
}

TEST_F(PlayerCli, BadCommandLinesAndScriptsAreRefused) {
    { std::ofstream(path("bad.txt")) << "wait 1\ntap 10\n"; }
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The scripts are only named here: bad.txt is written above and shot.txt below, before the
    // loop runs, while none.txt is never made. /proc takes no new files or folders, even from
    // root, so those paths fail whatever account runs the tests.
    const Case cases[] = {
        {{"--headless", "--bogus", m_book.string()}, "unknown option --bogus"},
        {{"--headless"}, "no BOOK given"},
        {{"--headless", "--size", "big", m_book.string()}, "--size"},
        {{"--headless", "--script", path("bad.txt"), m_book.string()}, "line 2: tap needs 2 arguments"},
        {{"--headless", "--script", path("none.txt"), m_book.string()}, "cannot read the script"},
        {{"--headless", "--trace", path("no/such/dir/t.jsonl"), m_book.string()}, "cannot write the trace"},
        // Pictures that cannot be written are found before the run, not after it.
        {{"--headless", "--screenshot", path("no/such/dir/s.png"), m_book.string()},
         "cannot write the screenshot " + path("no/such/dir/s.png") + ": No such file or directory"},
        {{"--headless", "--screenshot", m_dir.string(), m_book.string()}, "it is a folder"},
        {{"--headless", "--script", path("shot.txt"), m_book.string()}, "cannot write the screenshot /proc/"},
        {{"--headless", "--out", "/proc/no/such", m_book.string()}, "cannot make the folder /proc/no/such"},
    };
    { std::ofstream(path("shot.txt")) << "wait 0.1\nscreenshot /proc/lumeko/shot.png\n"; }
    for (const Case& c : cases) {
        PlayerRun run = runPlayer(c.args);
        // Status 2 is for runs refused at the start; a book that opens but cannot be played gives
        // 1 in a later test.
        EXPECT_EQ(run.status, 2) << c.message;
        // Only lines with the program's own prefix are counted, so other text on standard error
        // does not break this test.
        std::vector<std::string> lines = run.ownErrorLines();
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_TRUE(run.events("launch").empty()) << "refused before the book was opened";
    }
}

TEST_F(PlayerCli, HelpGoesToStandardOutput) {
    ProgramOutput run = runProgram({LUMEKO_PLAYER_BINARY, "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* word : {"--headless", "--script", "--out DIR", "--verbose", "--inspect", ".obb",
                             "exit status", "Esc exit", "I inspector overlay", "PgUp/PgDn"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

// Without a display (the tests run on SDL's offscreen driver) a window run stops at once.
TEST_F(PlayerCli, AWindowWithoutADisplayStopsAtOnce) {
    PlayerRun run = runPlayer({"--trace", path("trace.jsonl"), m_book.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errLines, std::vector<std::string>{"lumeko-player: no display; use --headless"});
}

// A book that opens but shows nothing fails as such, instead of a black run that ends with 0.
TEST_F(PlayerCli, BooksWithoutAPlayablePageFail) {
    struct Case {
        const char* name;
        std::string document;
        std::string reason; // what the parenthesis says
    };
    // Three documents that don't parse and two that do but hold no page; the last two give the
    // same reason, whether the pages are empty or the book element is absent.
    const Case cases[] = {
        {"empty", "", "book.xml: No document element found"},
        {"truncated", "<?xml version=\"1.0\"?>\n<book version=\"2\"><pages><!-- cut off",
         "book.xml: Error parsing comment"},
        {"web page", "<!DOCTYPE html>\n<html><body><p>a page</body></html>\n",
         "book.xml: Start-end tags mismatch"},
        {"no pages", "<book version=\"2\" width=\"1024\" height=\"768\"><pages/></book>",
         "book.xml: no \"book\" element with pages"},
        {"no book", "<html><body/></html>", "book.xml: no \"book\" element with pages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = path(c.name);
        fs::create_directories(folder);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the player reads it.
        std::ofstream(folder + "/book.xml") << c.document;
        PlayerRun run = play(folder, {"--screenshot", path("black.png")});
        EXPECT_EQ(run.status, 1);
        const std::string expected = "no page could be built (" + c.reason + ")";
        EXPECT_EQ(run.errLines, std::vector<std::string>{"lumeko-player: cannot play the book: " + expected});
        auto launches = run.events("launch");
        ASSERT_FALSE(launches.empty());
        EXPECT_EQ((*launches.back())["phase"].text, "failed");
        EXPECT_EQ((*launches.back())["reason"].text, expected);
        EXPECT_TRUE(run.events("page").empty());
        EXPECT_FALSE(fs::exists(path("black.png"))) << "no screenshot of nothing";
    }
}

// Standard error has the warnings an author must act on, each once and on one line whatever the
// book's file names hold, and not the host's debug log, which --verbose adds.
TEST_F(PlayerCli, StandardErrorTellsTheAuthorWhatToFix) {
    const std::string book = path("broken") + "/";
    fs::create_directories(book);
    ASSERT_TRUE(writePng(book + "dot.png", 8, 8, 200, 40, 40));
    std::ofstream(book + "bad.png") << "not a picture";
    std::ofstream(book + "bad.wav") << "not a sound";
    // In the raw string &#10; stays as typed and XML turns it into a line feed, so object 2's file
    // name holds a line break followed by text that looks like a log line. bad.png is used by
    // objects 1 and 4.
    std::ofstream(book + "book.xml")
        << R"(<book version="2.0" width="1024" height="768" orientation="landscape">
  <pages><page pagenumber="0"><layers><layer><objects>
    <object type="image" id="1" file="bad.png" x="100" y="100" originWidth="8" originHeight="8"/>
    <object type="image" id="2" file="gone&#10;[BookParser] forged.png" x="200" y="100" originWidth="8" originHeight="8"/>
    <object type="image" id="3" file="dot.png" x="300" y="100" originWidth="8" originHeight="8">
      <actions>
        <action type="sound" trigger="7" file="bad.wav"/>
        <action type="sound" trigger="7" file="missing.wav"/>
      </actions>
    </object>
    <object type="image" id="4" file="bad.png" x="400" y="100" originWidth="8" originHeight="8"/>
  </objects></layer></layers></page></pages>
</book>)";
    PlayerRun run = play(book, {"--frames", "5"});
    EXPECT_EQ(run.status, 0);
    // The list is compared whole, so count and order matter: bad.png warns once for its two
    // objects, and the line break in the name comes out as a backslash and an n, keeping the
    // warning on one line. The 13 bytes are the text "not a picture".
    EXPECT_EQ(run.errLines,
              (std::vector<std::string>{
                  "lumeko-player: warning: picture " + book +
                      "bad.png: image data of 13 bytes is neither PNG, JPEG nor TIFF",
                  "lumeko-player: warning: file not found: " + book + "gone\\n[BookParser] forged.png",
                  "lumeko-player: warning: sound does not decode: " + book + "bad.wav",
                  "lumeko-player: warning: file not found: " + book + "missing.wav",
              }));
    EXPECT_TRUE(run.hasLog("NodeFactory", "!! Warning - not found sprite from file name : bad.png"));

    PlayerRun verbose = play(book, {"--frames", "5", "--verbose"});
    EXPECT_EQ(verbose.status, 0);
    auto has = [&](const std::string& line) {
        return std::find(verbose.errLines.begin(), verbose.errLines.end(), line) != verbose.errLines.end();
    };
    EXPECT_TRUE(has("[BookParser] No error")) << verbose.err;
    EXPECT_TRUE(has("[NodeFactory] !! Warning - not found sprite from file name : bad.png")) << verbose.err;
    EXPECT_TRUE(has("[FileUtils] file not found: " + book + "gone\\n[BookParser] forged.png")) << verbose.err;
}

// Ctrl-C or a SIGTERM ends a headless run as its end would: the trace complete, the screenshot
// written, and the signal in the status.
TEST_F(PlayerCli, SignalsEndAHeadlessRunCleanly) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // The signal's number in the name keeps the second round from finding the first round's
        // picture.
        const std::string shot = path("stopped-" + std::to_string(signal) + ".png");
        // The watch is called again as output grows, with the text so far, so the flag makes sure
        // that the signal goes out once.
        bool sent = false;
        ProgramOutput output =
            runProgram({LUMEKO_PLAYER_BINARY, "--headless", "--trace", "-", "--storage", path("storage"),
                        "--frames", "100000000", "--screenshot", shot, m_book.string()},
                       [&](pid_t pid, const std::string& out) {
                           // Once the book plays.
                           if (!sent && out.find("\"phase\":\"shown\"") != std::string::npos) {
                               sent = true;
                               kill(pid, signal);
                           }
                       });
        // 130 for SIGINT and 143 for SIGTERM. runProgram gives the same numbers for a child killed
        // by the signal, so the complete trace and the screenshot are what prove an orderly end.
        EXPECT_EQ(output.status, 128 + signal) << output.err;
        EXPECT_EQ(output.err, "");
        bool valid = true;
        std::vector<JsonValue> trace = readTrace(output.out, {"t", "frame", "ev"}, valid);
        EXPECT_TRUE(valid);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back()["message"].text,
                  signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM");
        int width = 0, height = 0;
        EXPECT_TRUE(pngSize(shot, width, height));
    }
}

TEST_F(PlayerCli, RelativeScreenshotsGoIntoTheOutFolder) {
    { std::ofstream(path("shots.txt")) << "wait 0.1\nscreenshot early.png\nwait 0.1\n"; }
    // Nothing here makes out/pictures, so the player has to create both levels.
    PlayerRun run = play(m_book.string(), {"--script", path("shots.txt"), "--screenshot", "last.png", "--out",
                                           path("out/pictures")});
    ASSERT_EQ(run.status, 0) << run.err;
    int width = 0, height = 0;
    EXPECT_TRUE(pngSize(path("out/pictures/early.png"), width, height));
    EXPECT_TRUE(pngSize(path("out/pictures/last.png"), width, height));
    // The log has the resolved path, not the early.png that the script names.
    EXPECT_TRUE(run.hasLog("lumeko-player", "screenshot " + path("out/pictures/early.png")));
}
