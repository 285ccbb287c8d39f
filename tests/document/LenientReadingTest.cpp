// Documents that do not parse to their end, that wrap their book, or that are larger than any
// real book: the reader keeps what it read, says where it stopped, and never reads without bound.
#include "engine/base/RefPtr.h"
#include "jni/bridge/HostBackend.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/document/BookParser.h"
#include "player/document/NodeProperties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Read {
    std::unique_ptr<BookProperties> book;
    std::vector<std::string> problems;
    std::string xmlError;
};

Read read(const std::string& text, const BookParser::Limits& limits = {}) {
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    parser->setLimits(limits);
    EXPECT_TRUE(parser->parseXMLFileWithPropertiesData(reinterpret_cast<const unsigned char*>(text.data()),
                                                       text.size()));
    return {parser->takeBookProperties(), parser->readingProblems(), parser->xmlError()};
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string object(int id, int actions) {
    return "<object id=\"" + std::to_string(id) + "\"><actions>" +
           repeated("<action type=\"move\"/>", actions) + "</actions></object>";
}

// One page of `layers` layers, each with the objects given.
std::string page(const std::vector<std::string>& layers) {
    std::string out = "<page><layers>";
    for (const std::string& objects : layers)
        out += "<layer><objects>" + objects + "</objects></layer>";
    return out + "</layers></page>";
}

std::string book(const std::string& pages) {
    return "<book version=\"2\" width=\"800\" height=\"600\"><pages>" + pages + "</pages></book>";
}

size_t elementCount(const BookProperties& b) {
    size_t n = 0;
    for (const auto& p : b.pages)
        n += p->objects.size();
    return n;
}

size_t actionCount(const BookProperties& b) {
    size_t n = 0;
    for (const auto& p : b.pages)
        for (const auto& o : p->objects)
            n += o->actions.size();
    return n;
}

} // namespace

// The XML error is reported with its line and column (in characters, so "é" is one), and the
// tree that parsed before it is read.
TEST(LenientReading, DamagedDocumentsAreReadUpToTheDamage) {
    struct Case {
        const char* name;
        std::string document;
        size_t pages, elements;
        std::string error; // empty: the document parsed
    };
    const std::string whole = book(page({object(1, 2) + object(2, 0)}) + page({object(3, 1)}));
    const Case cases[] = {
        {"a whole book", whole, 2, 3, ""},
        {"a stray end tag after a whole book", "<?xml version=\"1.0\"?>\n" + whole + "\n  </book>\n", 2, 3,
         "Start-end tags mismatch at line 3, column 5"},
        {"a stray end tag after letters of two bytes", whole + "\n\xC3\xA9\xC3\xA9</x>", 2, 3,
         "Start-end tags mismatch at line 2, column 5"},
        {"cut off inside the second page",
         "<book width=\"800\" height=\"600\">\n<pages>" + page({object(1, 0)}) +
             "\n<page><layers><layer><objects><object x=\"",
         2, 2, "Error parsing element attribute at line 3, column 41"},
        {"a misspelt end tag in the first page",
         "<book width=\"800\" height=\"600\"><pages>\n<page><layers><layer><objects>" + object(1, 0) +
             "</objcts></pages></book>",
         1, 1, "Start-end tags mismatch at line 2, column 76"},
        {"a start tag cut off keeps the attributes read", "<book width=\"800\" height=\"600\"", 0, 0,
         "Error parsing start element tag at line 1, column 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r = read(c.document);
        ASSERT_NE(r.book, nullptr);
        EXPECT_EQ(r.book->pages.size(), c.pages);
        EXPECT_EQ(elementCount(*r.book), c.elements);
        EXPECT_EQ(r.book->resolutionWidth, 800);
        EXPECT_EQ(r.xmlError, c.error);
        if (c.error.empty()) {
            EXPECT_TRUE(r.problems.empty());
        } else {
            ASSERT_EQ(r.problems.size(), 1u);
            EXPECT_EQ(r.problems[0], "book.xml: " + c.error + "; what comes before it is read");
        }
    }
}

TEST(LenientReading, TheBookStandsAtTheTopOrInsideAWrapper) {
    struct Case {
        const char* name;
        std::string document;
        int width; // of the book record read
        size_t pages;
    };
    const Case cases[] = {
        {"at the top", book(page({}) + page({})), 800, 2},
        {"inside a wrapper", "<?xml version=\"1.0\"?><!-- c --><document>" + book(page({})) + "</document>",
         800, 1},
        {"the top one first", "<wrapper><book width=\"640\"/></wrapper>" + book(page({})), 800, 1},
        {"not two levels down", "<a><b>" + book(page({})) + "</b></a>", 1024, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r = read(c.document);
        EXPECT_EQ(r.book->resolutionWidth, c.width);
        EXPECT_EQ(r.book->pages.size(), c.pages);
    }
}

// Each limit keeps the records before it, drops the rest and says where.
TEST(LenientReading, LimitsKeepWhatCameBefore) {
    // Each case meets one limit; the others stay far away.
    BookParser::Limits pages, elements, actions, records, markup;
    pages.pages = 3;
    elements.elementsPerPage = 4;
    actions.actionsPerElement = 5;
    records.records = 12;
    markup.markup = 60;
    struct Case {
        const char* name;
        BookParser::Limits limits;
        std::string document;
        size_t pages, elements, actions;
        std::string problem;
    };
    const Case cases[] = {
        {"pages", pages, book(repeated(page({object(1, 1)}), 5)), 3, 3, 3,
         "book.xml: more than 3 pages; the pages after the first 3 are left out"},
        {"elements of one page, across its layers", elements,
         book(page({object(1, 0)}) +
              page({object(1, 0) + object(2, 0) + object(3, 0), object(4, 0) + object(5, 0)}) +
              page({object(6, 0)})),
         3, 6, 0, "book.xml, page 1: more than 4 elements; the rest of the page is left out"},
        {"actions of one element", actions, book(page({object(7, 8) + object(8, 1)})), 1, 2, 6,
         "book.xml, page 0, element 7: more than 5 actions; the rest are left out"},
        // Book, page, element and 2 actions, then page, element and 5 of its 9 actions: 12.
        {"records of the whole book", records, book(page({object(1, 2)}) + page({object(2, 9)}) + page({})),
         2, 2, 7,
         "book.xml, page 1, element 2: more than 12 records in the book; the book is cut short here"},
        // The book and its pages take 5 marks, a page line 15: the 61st is the 11th of page 4, its
        // "</object>", where the document is cut.
        {"marks of the XML", markup,
         "<book version=\"2\" width=\"800\" height=\"600\">\n<pages>\n" +
             repeated(page({object(1, 1)}) + "\n", 8) + "</pages></book>",
         4, 4, 4, "book.xml: more than 60 XML elements and attributes; read up to line 6, column 86"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r = read(c.document, c.limits);
        EXPECT_EQ(r.book->pages.size(), c.pages);
        EXPECT_EQ(elementCount(*r.book), c.elements);
        EXPECT_EQ(actionCount(*r.book), c.actions);
        EXPECT_EQ(r.problems, std::vector<std::string>{c.problem});
        EXPECT_EQ(r.xmlError, "") << "a cut is not an error of the author's XML";
    }
}

// The player's own limits, met by a book of many small pages (the shape of a zip bomb), and logged.
TEST(LenientReading, TheDefaultPageLimitIsLoggedAndKeepsTheFirstPages) {
    RecordingHostBackend host;
    installHostBackend(&host);
    const BookParser::Limits defaults;
    Read r = read(book(repeated("<page/>", int(defaults.pages) + 5)));
    installHostBackend(nullptr);
    EXPECT_EQ(r.book->pages.size(), defaults.pages);
    ASSERT_EQ(r.problems.size(), 1u);
    const RecordingHostBackend::Call* log = host.last("printDebugLog");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->args, (std::vector<std::string>{"BookParser", r.problems[0]}));
}

TEST(LenientReading, ProblemsNameTheFileThatWasRead) {
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    parser->parseXMLFileWithProperties(LUMEKO_SOURCE_DIR "/tests/document/fixtures/no_design_size.xml");
    EXPECT_TRUE(parser->readingProblems().empty());
    parser->takeBookProperties(); // the reader does not own what it read
    const std::string stray = book(page({})) + "</x>";
    parser->setDocumentName("books/cat/book.xml");
    parser->parseXMLFileWithPropertiesData(reinterpret_cast<const unsigned char*>(stray.data()),
                                           stray.size());
    ASSERT_EQ(parser->readingProblems().size(), 1u);
    EXPECT_EQ(parser->readingProblems()[0].rfind("books/cat/book.xml: Start-end tags mismatch at line 1", 0),
              0u);
    delete parser->getBookProperties();
}
