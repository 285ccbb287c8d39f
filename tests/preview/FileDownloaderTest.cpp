/*
 * Runs downloads from a BookServer into the preview folder and checks which paths were requested,
 * what the folder then holds, and what was logged or shown as status. download() clears the
 * request record first, so requests() tells what the latest download alone asked for. The tables
 * of failures begin each case with a good download and only then change a limit or the server's
 * behaviour, so that there is an old copy which the failing download could spoil.
 */
#include "PreviewTestSupport.h"
#include "player/preview/FilesList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Behaviour = BookServer::Behaviour;
using Paths = std::vector<std::string>;

// The test thread plays the listener thread: each download runs here, start to end.
class FileDownloaderTest : public PreviewTest {
  protected:
    void SetUp() override {
        PreviewTest::SetUp();
        server.setFile("book.xml", "<book version=\"1\"><pages/></book>");
        server.setFile("images/apple.png", "apple, first drawing");
        server.setFile("sounds/tap.wav", "a tap");
    }
    void download() {
        server.clearRequests();
        protocol()->startFileDownload("127.0.0.1");
    }
    std::string local(const std::string& path) const { return previewFolder() + path; }
    // A table's next case: a fresh fixture, one good download, and the protocol gone so that the
    // case's settings make the next one.
    void startOverWithAGoodDownload() {
        // Calling the fixture's own TearDown and SetUp gives each case of a table the clean start
        // that a separate test would get.
        TearDown();
        SetUp();
        download();
        PreviewProtocol::destroyProtocol();
    }
    // What a download may leave besides the book's files: no temporary file anywhere.
    void expectNoPartialFiles() {
        for (const std::string& file : filesBelow(storage))
            EXPECT_EQ(file.find(FilesList::kPartialPrefix), std::string::npos) << file;
    }
};

TEST_F(FileDownloaderTest, ASecondDownloadFetchesOnlyTheListAndWhatChanged) {
    download();
    EXPECT_EQ(server.requests(), (Paths{"files.list", "book.xml", "images/apple.png", "sounds/tap.wav"}));
    EXPECT_EQ(fileText(local("images/apple.png")), "apple, first drawing");
    EXPECT_EQ(fileText(local("files.list")), server.listText());
    ASSERT_TRUE(protocol()->isDownloadFinished());
    EXPECT_EQ(protocol()->getPreviewBookPath(), previewFolder());
    PreviewProtocol::Status status = protocol()->getStatus();
    // Three entries and the empty read after the last line feed.
    EXPECT_EQ(status.text, "sounds/tap.wav");
    EXPECT_FLOAT_EQ(status.done, 3);
    EXPECT_FLOAT_EQ(status.total, 4);

    server.setFile("images/apple.png", "apple, second drawing");
    download();
    EXPECT_EQ(server.requests(), (Paths{"files.list", "images/apple.png"}));
    EXPECT_EQ(fileText(local("images/apple.png")), "apple, second drawing");
    status = protocol()->getStatus();
    EXPECT_EQ(status.text, "images/apple.png");
    // Two of the three listed entries match their local digests and are skipped, so done is 1 and
    // not 3, and text names the one fetched file.
    EXPECT_FLOAT_EQ(status.done, 1) << "the bar moves only for what was fetched";
    EXPECT_TRUE(logged("done: 1 files fetched, 2 up to date, 0 failed"));

    // A file no longer listed stays where it is.
    server.setListText(FilesList::line("book.xml", digestOf("<book version=\"1\"><pages/></book>")));
    // The list now holds only book.xml, which is up to date; if a download cleaned up unlisted
    // files, this one would delete tap.wav.
    download();
    EXPECT_EQ(fileText(local("sounds/tap.wav")), "a tap");
    expectNoPartialFiles();
}

// The check for an up-to-date copy heeds case, so the local digest in lower case does not equal
// the listed one and each round fetches again. The check of the fetched bytes ignores case, so the
// file is kept.
TEST_F(FileDownloaderTest, AnUpperCaseHashIsFetchedEveryTimeAndStillKept) {
    std::string upper = digestOf("a tap");
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    server.setListText("sounds/tap.wav\t" + upper + "\r\n");
    for (int round = 0; round < 2; ++round) {
        download();
        EXPECT_EQ(server.requests(), (Paths{"files.list", "sounds/tap.wav"})) << "round " << round;
        EXPECT_EQ(fileText(local("sounds/tap.wav")), "a tap");
    }
}

TEST_F(FileDownloaderTest, ALastLineWithoutItsLineFeedIsLeftOut) {
    server.setListText(FilesList::line("book.xml", digestOf("<book version=\"1\"><pages/></book>")) +
                       "images/apple.png\t" + digestOf("apple, first drawing"));
    download();
    EXPECT_EQ(server.requests(), (Paths{"files.list", "book.xml"}));
    EXPECT_EQ(fileText(local("images/apple.png")), "(missing)");
    EXPECT_TRUE(logged("files.list line 2 has no line feed at its end"));
    EXPECT_TRUE(protocol()->isDownloadFinished());
}

TEST_F(FileDownloaderTest, AFailedTransferKeepsTheOldCopy) {
    struct Case {
        const char* name;
        Behaviour behaviour;
        uint64_t maxFileBytes;
        const char* said;
    };
    const Case cases[] = {
        {"not found", Behaviour::NotFound, 1 << 20, "HTTP status 404"},
        {"connection cut in the middle", Behaviour::CutShort, 1 << 20, "not downloaded images/apple.png"},
        {"other bytes than listed", Behaviour::WrongBytes, 1 << 20, "do not have the MD5 digest"},
        {"larger than the cap", Behaviour::Serve, 10, "larger than 10 bytes"},
        {"stalled", Behaviour::Stall, 1 << 20, "not downloaded images/apple.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOverWithAGoodDownload();
        ASSERT_EQ(fileText(local("images/apple.png")), "apple, first drawing");
        settings.maxFileBytes = c.maxFileBytes;

        // Both files change, so both are due for fetching. The picture's transfer fails in the way
        // of the case, while book.xml shows that one failure does not undo the rest.
        server.setFile("images/apple.png", "apple, a drawing the network loses");
        server.setFile("book.xml", "<book version=\"2\"><pages/></book>");
        server.setBehaviour("images/apple.png", c.behaviour);
        download();
        EXPECT_EQ(fileText(local("images/apple.png")), "apple, first drawing");
        EXPECT_TRUE(logged(c.said));
        EXPECT_TRUE(logged("the old copy stays"));
        // The cap of 10 bytes also refuses the 33 bytes of book.xml, so its new version is
        // expected only in the other cases.
        if (c.maxFileBytes > 100) {
            EXPECT_EQ(fileText(local("book.xml")), "<book version=\"2\"><pages/></book>");
        }
        // The book is started from what the folder holds.
        EXPECT_TRUE(protocol()->isDownloadFinished());
        expectNoPartialFiles();
        // Put back before the next case, whose first download has to succeed and could not under a
        // cap of 10 bytes.
        settings.maxFileBytes = PreviewSettings().maxFileBytes;
    }
}

TEST_F(FileDownloaderTest, PathsFromTheListWriteNothingOutsideThePreviewFolder) {
    const std::string outside = storage + "outside/";
    fs::create_directories(outside);
    const std::vector<std::string> hostile = {
        "../escape.txt",
        "images/../../escape.txt",
        outside + "absolute.txt",
        "music/tune.mp3",
        "images/deeper/a.png",
        "files.list",
        "",
        "LumekoPreview/../../escape.txt",
    };
    std::string list = FilesList::line("book.xml", digestOf("<book version=\"1\"><pages/></book>"));
    for (const std::string& path : hostile) {
        // Apart from files.list, which the server answers with the list itself, each of these
        // paths has bytes ready on the server. An absent file therefore means that the downloader
        // refused the path, not that a 404 kept it away.
        server.setFile(path, "written where it must not be");
        list += FilesList::line(path, digestOf("written where it must not be"));
    }
    server.setListText(list);
    const std::vector<std::string> before = filesBelow(storage);
    download();
    EXPECT_EQ(server.requests(), (Paths{"files.list", "book.xml"}));
    std::vector<std::string> added;
    for (const std::string& file : filesBelow(storage))
        if (std::find(before.begin(), before.end(), file) == before.end()) added.push_back(file);
    // The paths are relative to storage, so an escape shows up here too: ../escape.txt would land
    // beside the preview folder as escape.txt.
    EXPECT_EQ(added, (Paths{"LumekoPreview/book.xml", "LumekoPreview/files.list"}));
    EXPECT_EQ(fileText(local("files.list")), list) << "an entry named files.list does not replace the list";
    for (int line = 2; line <= 9; ++line)
        EXPECT_TRUE(logged("files.list line " + std::to_string(line))) << "line " << line;
}

TEST_F(FileDownloaderTest, AListThatCannotBeFetchedLaunchesNothing) {
    struct Case {
        const char* name;
        Behaviour behaviour;
        size_t maxListBytes;
        const char* status;
    };
    const Case cases[] = {
        {"not found", Behaviour::NotFound, 1 << 20, "Download failed: files.list: HTTP status 404"},
        {"stalled", Behaviour::Stall, 1 << 20, "Download failed: files.list: "},
        {"too large", Behaviour::Serve, 16, "Download failed: files.list: larger than 16 bytes"},
        {"cut short", Behaviour::CutShort, 1 << 20, "Download failed: files.list: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOverWithAGoodDownload();
        const std::string oldList = fileText(local("files.list"));
        settings.maxListBytes = c.maxListBytes;
        server.setBehaviour("files.list", c.behaviour);
        download();
        // rfind with position 0 tests for a prefix, since the stalled and cut cases end in a
        // reason that is not pinned down here.
        EXPECT_EQ(protocol()->getStatus().text.rfind(c.status, 0), 0u) << protocol()->getStatus().text;
        // The folder still holds a good book from the first download, yet without a new list it
        // must not be started.
        EXPECT_FALSE(protocol()->isDownloadFinished());
        EXPECT_EQ(protocol()->getPreviewBookPath(), "");
        EXPECT_EQ(server.requests(), (Paths{"files.list"}));
        EXPECT_EQ(fileText(local("files.list")), oldList) << "the last good list stays";
        expectNoPartialFiles();
        settings.maxListBytes = PreviewSettings().maxListBytes;
    }
}

TEST_F(FileDownloaderTest, WithoutAStorageFolderNothingIsWritten) {
    host.answers.externalStoragePath = "";
    download();
    EXPECT_EQ(protocol()->getStatus().text, "Download failed: the preview folder cannot be made");
    EXPECT_TRUE(server.requests().empty());
    // With an empty storage path the folder's name would resolve to the root of the file system,
    // which is where this looks.
    EXPECT_FALSE(fs::exists("/LumekoPreview"));
}

TEST_F(FileDownloaderTest, AFolderReplacedByALinkIsNotWrittenThrough) {
    const std::string elsewhere = storage + "elsewhere/";
    fs::create_directories(elsewhere);
    fs::create_directories(previewFolder());
    // The link leads to an existing folder, so following it would write the picture into elsewhere
    // without an error from the file system.
    fs::create_directory_symlink(elsewhere, previewFolder() + "images");
    download();
    EXPECT_TRUE(filesBelow(elsewhere).empty());
    EXPECT_EQ(protocol()->getStatus().text, "Download failed: the preview folder cannot be made");
    EXPECT_TRUE(logged("is not a plain folder"));
}

} // namespace

namespace {

TEST_F(FileDownloaderTest, NamesThatAreNotPlainInAUrlArriveWhole) {
    // Put into a URL as they stand, ? would start the query, # the fragment, and %20 would decode
    // to a space. The server records the decoded path, so finding the name in requests() shows
    // that it survived both ways.
    const std::string name = "images/a b?c#d%20e.png";
    server.setFile(name, "a picture with an awkward name");
    download();
    EXPECT_EQ(fileText(local(name)), "a picture with an awkward name");
    const std::vector<std::string> requests = server.requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), name), requests.end());
}

} // namespace
