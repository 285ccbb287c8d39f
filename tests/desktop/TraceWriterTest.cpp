#include "hosts/desktop/TraceWriter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TraceWriter, QuotesTextAsValidJson) {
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
        EXPECT_EQ(TraceWriter::quote(c.text), c.json) << c.text;
}

TEST(TraceWriter, NumbersReadBackExactlyAndNonFiniteIsNull) {
    EXPECT_EQ(TraceWriter::number(0.5), "0.5");
    EXPECT_EQ(TraceWriter::number(-0.0), "0");
    EXPECT_EQ(TraceWriter::number(30), "30");
    EXPECT_EQ(std::stod(TraceWriter::number(1.0 / 60)), 1.0 / 60);
    EXPECT_EQ(TraceWriter::number(HUGE_VAL), "null");
    EXPECT_EQ(TraceWriter::number(std::nan("")), "null");
}

TEST(TraceWriter, LinesCarryTimeFrameEventAndFieldsInOrder) {
    TraceWriter trace;
    trace.write("lost", {}); // nothing is open: dropped
    trace.openInMemory();
    trace.setTime(0.5, 30);
    trace.write("host", {{"name", "openURL"}, {"args", TraceValue::array({"http://x/?a=\"1\"", 3, true})}});
    trace.write("launch");
    ASSERT_EQ(trace.linesInMemory().size(), 2u);
    EXPECT_EQ(
        trace.linesInMemory()[0],
        "{\"t\":0.5,\"frame\":30,\"ev\":\"host\",\"name\":\"openURL\",\"args\":[\"http://x/?a=\\\"1\\\"\",3,"
        "true]}");
    EXPECT_EQ(trace.linesInMemory()[1], "{\"t\":0.5,\"frame\":30,\"ev\":\"launch\"}");
}

TEST(TraceWriter, NullTextIsJsonNull) {
    const char* missing = nullptr;
    EXPECT_EQ(TraceValue(missing).json(), "null");
    EXPECT_EQ(TraceValue::array({}).json(), "[]");
}
