#include "PlayerRun.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const Rgb kBackdrop{0xe0, 0xe0, 0xe0};
const Rgb kDot{0x20, 0xa0, 0x40};

std::vector<std::string> readerLogLines(const PlayerRun& run) {
    std::vector<std::string> lines;
    for (const JsonValue* e : run.events("log"))
        if ((*e)["tag"].text == "BookParser") lines.push_back((*e)["message"].text);
    return lines;
}

bool loggedLine(const PlayerRun& run, const std::string& tag, const std::string& part) {
    for (const JsonValue* e : run.events("log"))
        if ((*e)["tag"].text == tag && (*e)["message"].text.find(part) != std::string::npos) return true;
    return false;
}

} // namespace

// A whole book followed by a stray end tag, and a book inside a top-level wrapper element, play
// like the book itself: the page shows, a tap moves the dot. Only the damaged one logs, naming
// its file, the line and the column.
TEST(LenientBooks, DamagedAndWrappedBooksPlayWhole) {
    struct Case {
        const char* book;
        const char* verdict; // the XML parser's own word
        const char* where;   // the reader's line after the book's path, or ""
    };
    const Case cases[] = {
        {"damaged_xml", "Start-end tags mismatch",
         "/book.xml: Start-end tags mismatch at line 25, column 5; what comes before it is read"},
        {"wrapped_book", "No error", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        const std::string dir = scratchFolder(std::string("lenient_") + c.book);
        const std::string shot = dir + "last.png";
        const std::string book = stageFixtureBook(c.book, dir);
        std::vector<std::string> log = {c.verdict};
        if (*c.where) log.push_back(book + c.where);
        PlayerRun run =
            PlayerRun::play(book, "wait 0.2\ntap 300 384\nwait 0.5\nscreenshot " + shot + "\n", dir);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.traceValid);
        EXPECT_EQ(readerLogLines(run), log);
        EXPECT_EQ(run.pagesShown(), std::vector<int>{0});
        EXPECT_EQ(run.startedTriggers(80, 30).size(), 1u);
        EXPECT_EQ(run.states(80), (std::vector<std::pair<int, int>>{{1, 2}}));
        Screenshot s;
        ASSERT_TRUE(s.load(shot));
        EXPECT_TRUE(near(s.at(700, 384), kDot)) << describe(s.at(700, 384));
        EXPECT_TRUE(near(s.at(300, 384), kBackdrop)) << describe(s.at(300, 384));
    }
}

// Small pictures that claim a gigabyte are refused from their headers, naming the file; a sheet cut
// into 1 x 1 cells shows whole; an animation of millions of frames plays its first 9999. The page
// plays on: the dot still moves.
TEST(LenientBooks, HugePicturesAndAbsurdSheetsAreRefusedAndThePagePlaysOn) {
    const std::string dir = scratchFolder("huge_pictures");
    const std::string book = stageFixtureBook("broken_huge_pictures", dir);
    const std::string shot = dir + "last.png";
    PlayerRun run = PlayerRun::play(
        book, "wait 0.2\ntap 800 600\nwait 0.2\ntap 300 384\nwait 0.6\nscreenshot " + shot + "\n", dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.traceValid);
    for (const char* claim : {"one_colour_16384.png: PNG claims 16384 x 16384 pixels",
                              "claims_16000.jpg: JPEG claims 16000 x 16000 pixels",
                              "rgb_8192.png: PNG claims 8192 x 8192 pixels"})
        EXPECT_TRUE(loggedLine(run, "Image", "picture " + book + "/" + claim)) << claim;
    EXPECT_TRUE(
        loggedLine(run, "NodeFactory",
                   "element 4: the sheet pictures/backdrop.png of 1024 x 768 pixels cut into 1024 x 768 "
                   "cells has more cells than an animation may play (9999); shown whole"));
    EXPECT_TRUE(loggedLine(run, "MediaActionBuilder",
                           "animation of 16777216 frames (pictures/backdrop.png) plays its first 9999"));
    EXPECT_EQ(run.actions(5, "end", 32).size(), 1u);
    EXPECT_EQ(run.states(80), (std::vector<std::pair<int, int>>{{1, 2}}));
    Screenshot s;
    ASSERT_TRUE(s.load(shot));
    EXPECT_TRUE(near(s.at(700, 384), kDot)) << describe(s.at(700, 384));
    EXPECT_TRUE(near(s.at(100, 100), kBackdrop)) << "the sheet shows whole: " << describe(s.at(100, 100));
}
