/*
 * Checks the JSON text TraceWriter produces, from single numbers to whole lines, which are kept in
 * memory for comparison.
 */
#include "hosts/desktop/TraceWriter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TraceWriter, NumbersReadBackExactlyAndNonFiniteIsNull) {
    EXPECT_EQ(TraceWriter::number(0.5), "0.5");
    EXPECT_EQ(TraceWriter::number(-0.0), "0");
    EXPECT_EQ(TraceWriter::number(30), "30");
    // 1/60 has no exact binary or short decimal form, so reading back the same double takes enough
    // digits.
    EXPECT_EQ(std::stod(TraceWriter::number(1.0 / 60)), 1.0 / 60);
    EXPECT_EQ(TraceWriter::number(HUGE_VAL), "null");
    EXPECT_EQ(TraceWriter::number(std::nan("")), "null");
}

TEST(TraceWriter, LinesCarryTimeFrameEventAndFieldsInOrder) {
    TraceWriter trace;
    trace.write("lost", {}); // nothing is open: dropped
    trace.openInMemory();
    // The time and frame set here stamp both lines that follow.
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
    // The typed pointer makes this the text case, which a bare nullptr would not ensure.
    const char* missing = nullptr;
    EXPECT_EQ(TraceValue(missing).json(), "null");
    EXPECT_EQ(TraceValue::array({}).json(), "[]");
}
