#include "engine/base/TextEscape.h"

#include <gtest/gtest.h>

#include <string>

using engine::jsonString;
using engine::printableText;

TEST(TextEscape, JsonStringsAreValidJsonWhateverTheBytes) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nnext\ttab\rcr", "\"line\\nnext\\ttab\\rcr\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        // Bytes that are not UTF-8: a lone continuation, a truncated sequence, an overlong slash and
        // an encoded surrogate each become U+FFFD instead of breaking the line.
        {"a\x80z", "\"a\\ufffdz\""},
        {"\xe2\x82", "\"\\ufffd\\ufffd\""},
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

// A book's file name on standard error must not start a line of its own, steer the terminal or
// read as something it is not.
TEST(TextEscape, PrintableTextKeepsEveryLineOneLine) {
    struct Case {
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {"images/sun.png", "images/sun.png"},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80 \"quoted\"", "caf\xc3\xa9 \xf0\x9f\x98\x80 \"quoted\""},
        {"miss\n[BookParser] forged.png", "miss\\n[BookParser] forged.png"},
        {"cr\rtab\tback\\slash", "cr\\rtab\\tback\\\\slash"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"\x1b[31mred\x1b[0m\x7f", "\\x1b[31mred\\x1b[0m\\x7f"},
        // The C1 controls in UTF-8 (U+009B is an escape sequence's start), and bytes that are not
        // UTF-8 at all.
        {"\xc2\x9b"
         "2J\xc2\xa0",
         "\\u009b2J\xc2\xa0"},
        {"a\x80z\xe2\x82", "a\\x80z\\xe2\\x82"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printableText(c.text), c.printed) << c.printed;
}
