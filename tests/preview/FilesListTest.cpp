/*
 * Pins down how the text of a files.list becomes entries, problems and a count of reads, which
 * paths are refused, and how listed digests are compared. It works on strings in memory, with no
 * server or folder involved. parse() takes the line limit as an argument, and the tests pass 4096,
 * the default that the settings test at the end confirms.
 */
#include "player/preview/FilesList.h"
#include "player/preview/PreviewSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lower case with letters in it, so that its upper-case form differs and the case rules can be
// tested.
const std::string kHash = "0cc175b9c0f1b6a831c399e269772661";

std::vector<std::string> pathsOf(const FilesList::Parsed& parsed) {
    std::vector<std::string> paths;
    for (const FilesList::Entry& entry : parsed.entries)
        paths.push_back(entry.path);
    return paths;
}

TEST(FilesList, EntriesEndWithTheirLineFeedAndEveryLineReadCounts) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> paths;
        size_t lineReads;
    };
    const Case cases[] = {
        {"one entry", "book.xml\t" + kHash + "\n", {"book.xml"}, 2},
        {"carriage returns",
         "book.xml\t" + kHash + "\r\nimages/a.png\t" + kHash + "\r\n",
         {"book.xml", "images/a.png"},
         3},
        {"last line without line feed", "book.xml\t" + kHash + "\nimages/a.png\t" + kHash, {"book.xml"}, 2},
        {"empty", "", {}, 1},
        {"blank lines", "\n\r\n\n", {}, 4},
        {"path with spaces", "sounds/a b.ogg\t" + kHash + "\n", {"sounds/a b.ogg"}, 2},
    };
    for (const Case& c : cases) {
        const FilesList::Parsed parsed = FilesList::parse(c.text, 4096);
        EXPECT_EQ(pathsOf(parsed), c.paths) << c.name;
        EXPECT_EQ(parsed.lineReads, c.lineReads) << c.name;
    }
    const FilesList::Parsed crlf = FilesList::parse("book.xml\t" + kHash + "\r\n", 4096);
    ASSERT_EQ(crlf.entries.size(), 1u);
    // Only the line feed is cut off, so a carriage return stays in hash, where isUpToDate and
    // isFileNamed pass over it as trailing text.
    EXPECT_EQ(crlf.entries[0].hash, kHash + "\r")
        << "the hash field is kept whole; only its start is compared";
    EXPECT_EQ(crlf.entries[0].line, 1u);
}

TEST(FilesList, LinesLeftOutSayWhichAndWhy) {
    struct Case {
        std::string text;
        const char* said;
    };
    const Case cases[] = {
        {"book.xml " + kHash + "\n", "line 1 has no tab"},
        {"images/" + std::string(5000, 'a') + ".png\t" + kHash + "\n", "line 1 is longer than 4096 bytes"},
        {"book.xml\t" + kHash + "\n../escape\t" + kHash + "\n", "line 2, ../escape: a \"..\""},
        {"/etc/passwd\t" + kHash + "\n", "/etc/passwd: an absolute path"},
        {"book.xml\t" + kHash, "line 1 has no line feed"},
        {"images/a\x1b[2Jb.png\t" + kHash + "\n", "images/a\\x1b[2Jb.png: a control character"},
    };
    for (const Case& c : cases) {
        const FilesList::Parsed parsed = FilesList::parse(c.text, 4096);
        ASSERT_FALSE(parsed.problems.empty()) << c.said;
        // Each text has its bad line last, so the last problem is the one to look at. The escape
        // byte has to come out as visible characters, because a raw one would act on a terminal
        // that prints the log.
        EXPECT_NE(parsed.problems.back().find(c.said), std::string::npos) << parsed.problems.back();
    }
}

TEST(FilesList, OnlyBookXmlAndTheFilesOfTheFourFoldersAreKept) {
    struct Case {
        const char* path;
        bool kept;
    };
    const Case cases[] = {
        {"book.xml", true},
        {"images/apple.png", true},
        {"sounds/tap.wav", true},
        {"videos/clip.avi", true},
        {"fonts/DejaVuSans.ttf", true},
        {"images/name with spaces.png", true},
        {"", false},
        {"/etc/passwd", false},
        {"/tmp/LumekoPreview/images/a.png", false},
        {"../outside.png", false},
        {"images/../../outside.png", false},
        {"images/../book.xml", false},
        {"images/./a.png", false},
        {"./book.xml", false},
        {"images//a.png", false},
        {"images/", false},
        {"images", false},
        {"images/deeper/a.png", false},
        {"music/a.mp3", false},
        {"cover.png", false},
        {"files.list", false},
        {"images\\..\\a.png", false},
        {"images/a\nb.png", false},
        {"images/.lumeko-part-abc123", false},
        {"Images/a.png", false},
    };
    for (const Case& c : cases) {
        // An empty reason means accepted. The text of the path decides, not where it leads:
        // images/../book.xml is refused although it comes back to an accepted file.
        const std::string why = FilesList::whyRefused(c.path);
        EXPECT_EQ(why.empty(), c.kept) << '"' << c.path << "\": " << why;
    }
}

// The listed digest is compared over the length of the computed one: 32 digits followed by a
// carriage return or other text still match, while the first 31 alone do not. isUpToDate() wants
// the same case and isFileNamed() does not, so an upper-case entry is fetched again but its bytes
// are accepted.
TEST(FilesList, LocalCopiesMatchCaseSensitivelyDownloadsWithoutRegardToCase) {
    const std::string upper = "0CC175B9C0F1B6A831C399E269772661";
    struct Case {
        std::string hash;
        bool upToDate;   // the local copy is not fetched again
        bool namesBytes; // fetched bytes with this digest are kept
    };
    const Case cases[] = {
        {kHash, true, true},
        {kHash + "\r", true, true},
        {kHash + "trailing text", true, true},
        {upper, false, true},
        {upper + "\r", false, true},
        {kHash.substr(0, 31), false, false},
        {"", false, false},
        {"900150983cd24fb0d6963f7d28e17f72", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilesList::isUpToDate(kHash, c.hash), c.upToDate) << c.hash;
        EXPECT_EQ(FilesList::isFileNamed(kHash, c.hash), c.namesBytes) << c.hash;
    }
}

TEST(FilesList, AWrittenLineReadsBack) {
    const std::string line = FilesList::line("images/apple.png", kHash);
    EXPECT_EQ(line, "images/apple.png\t" + kHash + "\n");
    const FilesList::Parsed parsed = FilesList::parse(line, 4096);
    ASSERT_EQ(parsed.entries.size(), 1u);
    EXPECT_EQ(parsed.entries[0].path, "images/apple.png");
    EXPECT_EQ(parsed.entries[0].hash, kHash);
}

TEST(PreviewSettings, DefaultsAreTheProtocolsOwnPortsAndTheLimits) {
    const PreviewSettings settings;
    EXPECT_EQ(settings.listenPort, 55555);
    EXPECT_EQ(settings.replyPort, 55556);
    EXPECT_EQ(settings.httpPort, 55580);
    EXPECT_EQ(settings.connectTimeoutSeconds, 10);
    EXPECT_EQ(settings.stallTimeoutSeconds, 30);
    // That is 1048576 bytes for the whole list, and 4096 for one line below.
    EXPECT_EQ(settings.maxListBytes, size_t(1) << 20);
    EXPECT_EQ(settings.maxListLineBytes, size_t(4) << 10);
}

} // namespace
