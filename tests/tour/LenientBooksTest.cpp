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
