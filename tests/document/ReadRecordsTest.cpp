// What the reader takes from a book, field by field, against a record of it kept beside the
// fixture: a change to the reader that loses, adds or alters any attribute read shows here as the
// first line that differs.

#include "RecordDump.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "player/document/BookDesignSize.h"
#include "player/document/BookParser.h"
#include "player/document/KnownAttributes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kSource = std::string(LUMEKO_SOURCE_DIR) + "/";

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The first line where the texts differ, both ways, or empty when they are the same.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; ++line) {
        const bool moreE = bool(std::getline(e, le)), moreA = bool(std::getline(a, la));
        if (!moreE && !moreA) return {};
        if (le != la || moreE != moreA)
            return "line " + std::to_string(line) + "\nexpected: " + le + "\nactual:   " + la;
    }
}

struct RecordCase {
    const char* book;    // relative to the source tree
    const char* records; // the fixture it must read as
};

// The sample book, and a book that gives every attribute the reader knows to every kind of
// element, as numbers, words, flags, colours and broken numbers, with unknown, differently cased
// and repeated names and properties that repeat attributes.
const RecordCase kCases[] = {
    {"books/sample/book.xml", "tests/document/fixtures/sample_book.records"},
    {"tests/document/fixtures/every_attribute.xml", "tests/document/fixtures/every_attribute.records"},
};

class ReadRecordsTest : public ::testing::TestWithParam<RecordCase> {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceDirectory("/res/");
        BookDesignSize::setHandler([](int, int) {});
    }
    void TearDown() override {
        BookDesignSize::setHandler(nullptr);
        engine::FileUtils::getInstance()->setResourceDirectory("");
    }
};

} // namespace

TEST_P(ReadRecordsTest, ReadsEveryFieldAsRecorded) {
    const RecordCase& c = GetParam();
    const std::string xml = readText(kSource + c.book);
    ASSERT_FALSE(xml.empty()) << c.book;
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    parser->parseXMLFileWithPropertiesData(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    auto book = parser->takeBookProperties();
    ASSERT_NE(book, nullptr);
    const std::string actual = record_dump::book(*book);
    // LUMEKO_WRITE_RECORDS=1 rewrites the records after a change meant to alter what is read.
    const char* write = std::getenv("LUMEKO_WRITE_RECORDS");
    if (write && *write == '1') writeText(kSource + c.records, actual);
    const std::string expected = readText(kSource + c.records);
    const std::string difference = firstDifference(expected, actual);
    if (!difference.empty()) {
        const std::string path = scratchFolder("read_records") + "actual.records";
        writeText(path, actual);
        ADD_FAILURE() << c.book << " reads differently from " << c.records << " (what it read: " << path
                      << "), first at " << difference;
    }
    EXPECT_TRUE(parser->readingProblems().empty());
}

INSTANTIATE_TEST_SUITE_P(Books, ReadRecordsTest, ::testing::ValuesIn(kCases));

// The book of every attribute stays that: a name the builders come to read is given there too.
TEST(ReadRecordsFixture, GivesEveryKnownName) {
    const std::string xml = readText(kSource + "tests/document/fixtures/every_attribute.xml");
    for (size_t id = 0; id < KnownAttributes::kCount; ++id) {
        const std::string name(KnownAttributes::name(static_cast<int>(id)));
        EXPECT_NE(xml.find(" " + name + "=\""), std::string::npos) << name;
    }
}
