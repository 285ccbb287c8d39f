// Memory that runs out while a book is read: the reader keeps the records it attached, says so,
// leaks nothing and lets no exception out. The test program's allocation operators fail on
// demand so that every allocation of a read can be made the one that fails.
#include "engine/base/RefPtr.h"
#include "player/document/BookParser.h"
#include "player/document/NodeProperties.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

// Allocations still allowed before the next one fails; -1 never fails.
thread_local long t_allocationsLeft = -1;
// After failing once, whether later allocations fail too (memory gone for good) or succeed again
// (one large request refused).
thread_local bool t_failForGood = false;

} // namespace

void* operator new(std::size_t size) {
    if (t_allocationsLeft == 0) {
        if (!t_failForGood) t_allocationsLeft = -1;
        throw std::bad_alloc();
    }
    if (t_allocationsLeft > 0) --t_allocationsLeft;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// The replacements pair malloc with free; gcc cannot see that they are the pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
    long allocations = 0; // made by the read, when none was refused
};

// Reads kBook with the allocation numbered `allocation` of the read refused (-1: none).
Outcome readFailingAt(long allocation, bool forGood) {
    Outcome out;
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    t_failForGood = forGood;
    t_allocationsLeft = allocation < 0 ? LONG_MAX : allocation;
    out.returned = parser->parseXMLFileWithPropertiesData(
        reinterpret_cast<const unsigned char*>(kBook.data()), kBook.size());
    if (allocation < 0) out.allocations = LONG_MAX - t_allocationsLeft;
    t_allocationsLeft = -1;
    out.book = parser->takeBookProperties();
    out.problems = parser->readingProblems();
    return out;
}

// Counted on the second read: the first also makes the singletons the reader uses.
long allocationsOfOneRead() {
    readFailingAt(-1, false);
    return readFailingAt(-1, false).allocations;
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
