// Memory that runs out while a book is read: the reader keeps the records it attached, says so,
// leaks nothing and lets no exception out. Every allocation of a read is made, in turn, the one
// that fails.
#include "engine/base/RefPtr.h"
#include "player/document/BookParser.h"
#include "player/document/NodeProperties.h"
#include "tests/support/FailingAllocations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kBook = [] {
    std::string pages;
    for (int p = 0; p < 3; ++p) {
        pages += "<page pagenumber=\"" + std::to_string(p) +
                 "\" backgroundmusicPath=\"music/m.mp3\"><layers><layer><objects>";
        for (int o = 1; o <= 3; ++o) {
            pages += "<object id=\"" + std::to_string(o) +
                     "\" type=\"text\" text=\"words\" file=\"a.png\">"
                     "<actions><action type=\"sound\" file=\"s.mp3\" sequence=\"1,2,3\"/>"
                     "<action type=\"move\" text=\"t\"/></actions></object>";
        }
        pages += "</objects></layer></layers></page>";
    }
    return "<book version=\"2\" width=\"800\" height=\"600\"><pages>" + pages + "</pages></book>";
}();

struct Outcome {
    bool returned = false;
    std::unique_ptr<BookProperties> book;
    std::vector<std::string> problems;
};

// Reads kBook with its allocation number `allocation` refused (counted from the parse's start).
Outcome readFailingAt(long allocation, bool forGood) {
    Outcome out;
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    FailingAllocations::failAfter(allocation, forGood);
    out.returned = parser->parseXMLFileWithPropertiesData(
        reinterpret_cast<const unsigned char*>(kBook.data()), kBook.size());
    FailingAllocations::failAfter(-1);
    out.book = parser->takeBookProperties();
    out.problems = parser->readingProblems();
    return out;
}

long allocationsOfOneRead() {
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    return FailingAllocations::countAllocations([&] {
        parser->parseXMLFileWithPropertiesData(reinterpret_cast<const unsigned char*>(kBook.data()),
                                               kBook.size());
        delete parser->getBookProperties();
    });
}

size_t elementCount(const BookProperties& book) {
    size_t n = 0;
    for (const auto& page : book.pages)
        n += page->objects.size();
    return n;
}

} // namespace

TEST(ReadingOutOfMemory, OneRefusedAllocationCutsTheBookShortWithAProblem) {
    const long total = allocationsOfOneRead();
    ASSERT_GT(total, 50);
    for (long k = 0; k < total; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(total));
        Outcome o = readFailingAt(k, false);
        EXPECT_TRUE(o.returned);
        ASSERT_NE(o.book, nullptr);
        EXPECT_LE(o.book->pages.size(), 3u);
        EXPECT_LE(elementCount(*o.book), 9u);
        ASSERT_EQ(o.problems.size(), 1u);
        EXPECT_NE(o.problems[0].find("the reader ran out of memory; the book is cut short here"),
                  std::string::npos)
            << o.problems[0];
        EXPECT_EQ(o.problems[0].rfind("book.xml", 0), 0u);
    }
}

// With no memory left at all even the problem cannot be written down; the read still returns.
TEST(ReadingOutOfMemory, MemoryGoneForGoodStillReturns) {
    const long total = allocationsOfOneRead();
    for (long k = 0; k < total; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k));
        Outcome o = readFailingAt(k, true);
        EXPECT_TRUE(o.returned);
    }
}
