/*
 * Gives the book parser broken, extreme and oversized documents and checks that a usable
 * BookProperties still comes out. An unreadable document counts as a successful parse and leaves a
 * book with default values, so the tests judge the record and not the return value. Most documents
 * are built as strings and go through parse, which hands the finished book over to the test.
 */
#include "engine/base/RefPtr.h"
#include "player/document/ActionProperties.h"
#include "player/document/BookParser.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The size is passed along, so zero bytes inside the text reach the parser. Ownership of the book
// moves to the caller, so it stays valid after the parser is released on return.
std::unique_ptr<BookProperties> parse(const std::string& text) {
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    EXPECT_TRUE(parser->parseXMLFileWithPropertiesData(reinterpret_cast<const unsigned char*>(text.data()),
                                                       text.size()));
    return parser->takeBookProperties();
}

// The record of a book whose document could not be read.
void expectEmptyBook(const BookProperties* book) {
    // Leaves this helper alone when the book is null; the calling test goes on.
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->version, 0.0f);
    EXPECT_EQ(book->resolutionWidth, 1024);
    EXPECT_EQ(book->resolutionHeight, 768);
    EXPECT_EQ(book->viewType, ViewTypeFit);
    EXPECT_EQ(book->orientation, PageOrientationUnspecified);
    EXPECT_TRUE(book->pages.empty());
}

// The attributes are inserted as they are, so the caller supplies the quotes and any escaping. The
// object is then found at pages[0]->objects[0], without its layer in between.
std::string pageWithObject(const std::string& objectAttributes) {
    return "<book><pages><page><layers><layer><objects><object " + objectAttributes +
           "/></objects></layer></layers></page></pages></book>";
}

} // namespace

TEST(BookParserBadInput, UnreadableDocumentsGiveAnEmptyBook) {
    // The fixed seed gives the same garbage in each run.
    std::mt19937 random(7);
    std::string garbage(4096, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    // The wrong root element has a width of 800, which must not replace the default 1024. The last
    // entry needs its length of 14, because a string built from the literal alone would stop at
    // the zero byte.
    const std::string documents[] = {
        "",
        garbage,
        "<notabook width=\"800\"><pages><page/></pages></notabook>",
        "\xEF\xBB\xBF",
        std::string("<book>\0</book>", 14),
    };
    for (const std::string& document : documents)
        expectEmptyBook(parse(document).get());
}

TEST(BookParserBadInput, MissingFileGivesAnEmptyBook) {
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    EXPECT_TRUE(parser->parseXMLFileWithProperties("/nonexistent/folder/book.xml"));
    std::unique_ptr<BookProperties> book = parser->takeBookProperties();
    expectEmptyBook(book.get());
    // Taking the book leaves the parser without one.
    EXPECT_EQ(parser->getBookProperties(), nullptr);
}

TEST(BookParserBadInput, NullDataGivesAnEmptyBook) {
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    // The size of 100 must not lead to a read through the null pointer.
    EXPECT_TRUE(parser->parseXMLFileWithPropertiesData(nullptr, 100));
    std::unique_ptr<BookProperties> book = parser->takeBookProperties();
    expectEmptyBook(book.get());
}

// 0xC3 opens a two-byte sequence but 0x28 cannot continue it, and 0xFF and 0xFE never occur in
// UTF-8. The bytes are neither replaced nor dropped.
TEST(BookParserBadInput, InvalidUtf8IsKeptAsBytes) {
    auto book = parse(pageWithObject("type=\"text\" text=\"\xC3\x28\xFF\xFE ok\""));
    ASSERT_EQ(book->pages.size(), 1u);
    EXPECT_EQ(std::string(book->pages[0]->objects.at(0)->text), "\xC3\x28\xFF\xFE ok");
}

TEST(BookParserBadInput, OutOfRangeNumbers) {
    auto book =
        parse(pageWithObject("x=\"1e999\" y=\"-1e999\" z=\"-99999999999\" scale=\"nan\" rotate=\"inf\" "
                             "id=\"99999999999\" repeat=\"-99999999999\" originWidth=\"3e38\""));
    const NodeProperties& node = *book->pages.at(0)->objects.at(0);
    // Numbers that are infinite or not a number become 0, while whole numbers stop at the limits
    // of int. repeat is different: its huge negative value becomes -1 instead of INT_MIN.
    EXPECT_EQ(node.location, engine::Point(0, 0));
    EXPECT_EQ(node.z, INT_MIN);
    EXPECT_EQ(node.scaleX, 0.0f);
    EXPECT_EQ(node.rotation, 0.0f);
    EXPECT_EQ(node.tag, INT_MAX);
    EXPECT_EQ(node.repeat, -1);
    EXPECT_EQ(node.originSize.width, 0.0f); // 3e38 times a scale of 0
}

TEST(BookParserBadInput, FrameArithmeticAtTheIntLimits) {
    const std::string document =
        "<book><pages><page><layers><layer><objects><object><actions>"
        "<action startFrame=\"-99999999999\" endFrame=\"99999999999\" frameCount=\"-99999999999\"/>"
        "<action startFrame=\"-99999999999\" endFrame=\"99999999999\" frameCount=\"99999999999\"/>"
        "</actions></object></objects></layer></layers></page></pages></book>";
    auto book = parse(document);
    // Signed overflow is undefined in C++, so sums at these limits have to be held in range. The
    // count decides over the written endFrame: a hugely negative count becomes 1 with the end at
    // INT_MIN, and a count of INT_MAX ends at INT_MAX - 1, the last of that many frames counted
    // from 0.
    const ActionList& actions = book->pages.at(0)->objects.at(0)->actions;
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->endFrame, INT_MIN);
    EXPECT_EQ(actions[0]->frameCount, 1);
    EXPECT_EQ(actions[1]->endFrame, INT_MAX - 1);
    EXPECT_EQ(actions[1]->frameCount, INT_MAX);
}

TEST(BookParserBadInput, HugeAttribute) {
    // Ten million digits are kept whole as a file name, but as a number they overflow and give 0,
    // and as a colour they give white.
    const std::string huge(10 * 1024 * 1024, '7');
    auto book =
        parse(pageWithObject("file=\"" + huge + "\" x=\"" + huge + "\" backgroundcolor=\"" + huge + "\""));
    const NodeProperties& node = *book->pages.at(0)->objects.at(0);
    EXPECT_EQ(std::string_view(node.filePath).size(), huge.size());
    EXPECT_EQ(node.location.x, 0.0f);
    EXPECT_EQ(node.backgroundColor, engine::Color4F(1, 1, 1, 1));
}

TEST(BookParserBadInput, DeepNestingIsNotFollowed) {
    std::string document = "<book width=\"800\" height=\"600\"><pages><page><layers><layer><objects><object>";
    // Deep enough that a parser calling itself for each level could run out of stack. The page and
    // object around the nested elements must still be read.
    const int depth = 200000;
    for (int i = 0; i < depth; ++i)
        document += "<x>";
    for (int i = 0; i < depth; ++i)
        document += "</x>";
    document += "</object></objects></layer></layers></page></pages></book>";
    auto book = parse(document);
    ASSERT_EQ(book->pages.size(), 1u);
    EXPECT_EQ(book->pages[0]->objects.size(), 1u);
}

TEST(BookParserBadInput, ThousandsOfPages) {
    std::string document = "<book><pages>";
    for (int i = 0; i < 5000; ++i)
        document += "<page pagenumber=\"" + std::to_string(i) + "\"/>";
    document += "</pages></book>";
    auto book = parse(document);
    ASSERT_EQ(book->pages.size(), 5000u);
    // The last page holds the last number, so the pages keep their document order.
    EXPECT_EQ(book->pages.back()->pageNumber, 4999);
}

TEST(BookParserBadInput, ManyAttributesOnOneElement) {
    std::string attributes;
    for (int i = 0; i < 50000; ++i)
        attributes += "a" + std::to_string(i) + "=\"" + std::to_string(i) + "\" ";
    // The id comes after 50000 unknown attributes, so it is found only if all of them are passed
    // over.
    auto book = parse(pageWithObject(attributes + "id=\"12\""));
    EXPECT_EQ(book->pages.at(0)->objects.at(0)->tag, 12);
}

TEST(BookParserBadInput, CustomEntitiesAreNotExpanded) {
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    // The path starts at the source directory, so the fixture is found whatever folder the test
    // runs in.
    parser->parseXMLFileWithProperties(
        (std::string(LUMEKO_SOURCE_DIR) + "/tests/document/fixtures/billion_laughs.xml").c_str());
    std::unique_ptr<BookProperties> book = parser->takeBookProperties();
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->pages.size(), 1u);
    // Entities defined through one another multiply when expanded, so a small file can grow
    // enormously; the length of this text shows whether that happened.
    const char* text = book->pages[0]->objects.at(0)->text;
    ASSERT_NE(text, nullptr);
    // Left as the references themselves: a few dozen bytes, not gigabytes.
    EXPECT_LT(std::string_view(text).size(), 100u);
}
