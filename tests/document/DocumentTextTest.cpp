#include "player/document/DocumentText.h"
#include "player/document/ActionProperties.h"
#include "player/document/NodeProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

TEST(DocumentText, IntTakesTheLeadingIntegerAndClampsToIntRange) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},
        {"  -7px", -7},
        {"+5", 5},
        {"+-5", 0},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"-99999999999", INT_MIN},
        {"99999999999", INT_MAX},
        {"999999999999999999999999999999", INT_MAX},
        {"-999999999999999999999999999999", INT_MIN},
        {"0x1f", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documentInt(c.text), c.expected) << c.text;
    EXPECT_EQ(documentInt(nullptr), 0);
}

TEST(DocumentText, NumberIsFiniteOrZero) {
    struct Case {
        const char* text;
        float expected;
    } cases[] = {
        {"1.5", 1.5f}, {" -2.25e1x", -22.5f}, {".5", 0.5f}, {"7.", 7.0f},    {"abc", 0},  {"", 0},
        {"1e999", 0},  {"-1e999", 0},         {"inf", 0},   {"nan", 0},      {"1e39", 0}, {"0x10", 0},
        {"1e-50", 0},  {"3e38", 3e38f},       {"+4", 4},    {"12,5", 12.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documentNumber(c.text), c.expected) << c.text;
}

// Plain digits and decimals, which the reader takes a short way, read exactly as the general
// conversion reads them, at every length around the short way's limits and with what may follow.
TEST(DocumentText, PlainNumbersReadAsTheGeneralConversion) {
    uint64_t seed = 12345;
    auto next = [&] { return (seed = seed * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
    const char* tails[] = {"", "x", ".", "e2", "E-1", ",5", " 3", "..1", "5"};
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const int whole = 1 + int(next() % 18), fraction = int(next() % 18) - 1;
        for (int i = 0; i < whole; ++i)
            text += char('0' + next() % 10);
        if (fraction >= 0) text += '.';
        for (int i = 0; i < fraction; ++i)
            text += char('0' + next() % 10);
        text += tails[next() % std::size(tails)];

        double wide = 0;
        std::from_chars(text.data(), text.data() + text.size(), wide);
        const float number = std::isfinite(wide) && std::fabs(wide) <= FLT_MAX ? float(wide) : 0.0f;
        EXPECT_EQ(documentNumber(text.c_str()), number) << text;
        long long integer = 0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), integer);
        const int expected = read.ec == std::errc::result_out_of_range
                                 ? INT_MAX
                                 : int(std::clamp<long long>(integer, INT_MIN, INT_MAX));
        EXPECT_EQ(documentInt(text.c_str()), expected) << text;
    }
}

TEST(DocumentText, WholeNumberCutsTowardZeroWithinIntRange) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"12.9", 12},      {"-12.9", -12},     {"1e999", 0}, {"-99999999999", INT_MIN},
        {"3e38", INT_MAX}, {"-3e38", INT_MIN}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documentWholeNumber(c.text), c.expected) << c.text;
}

TEST(DocumentText, FlagsAreExactWords) {
    EXPECT_TRUE(documentFlagTrue("True"));
    for (const char* t : {"true", "TRUE", "1", "True ", ""})
        EXPECT_FALSE(documentFlagTrue(t)) << t;
    EXPECT_TRUE(documentFlagOne("1"));
    for (const char* t : {"True", "01", "2", ""})
        EXPECT_FALSE(documentFlagOne(t)) << t;
}

TEST(DocumentText, ColourParser) {
    const engine::Color4F before(0.25f, 0.5f, 0.75f, 1.0f);
    struct Case {
        const char* text;
        bool read;
        engine::Color4F expected;
    } cases[] = {
        {"ff000080", true, {1, 0, 0, 128 / 255.0f}},
        {"00ff00", true, {0, 1, 0, 1}},
        {"FFFFFF00", true, {1, 1, 1, 0}},
        {"12345g", false, before},
        {"ff0000 ", false, before},
        {"#ff0000", false, before},
        {"fff", false, before},
        {"fffffffff", false, before},
        {"0x00ff00", false, before},
    };
    for (const Case& c : cases) {
        engine::Color4F color = before;
        EXPECT_EQ(parseDocumentColor(c.text, "00000000", color), c.read) << c.text;
        EXPECT_EQ(color, c.expected) << c.text;
    }
}

TEST(DocumentText, EachColourSetterHasItsDefaultText) {
    const engine::Color4F white(1, 1, 1, 1), clear(0, 0, 0, 0), black(0, 0, 0, 1);
    NodeProperties node;
    node.setBackgroundColor("");
    node.setForegroundColor("");
    node.setBrushColor("");
    EXPECT_EQ(node.backgroundColor, white);
    EXPECT_EQ(node.foregroundColor, clear);
    EXPECT_EQ(node.brushColor, black);

    ActionProperties action;
    action.backgroundColor = action.brushColor = action.editParticle().startColor =
        action.editParticle().endColor = action.outLineColor = clear;
    action.setBackgroundColor("");
    action.setBrushColor("");
    action.setParticleStartColor("");
    action.setParticleEndColor("");
    action.setPuzzleOutLineColor("");
    for (const engine::Color4F& c : {action.backgroundColor, action.brushColor, action.particle().startColor,
                                     action.particle().endColor, action.outLineColor}) {
        EXPECT_EQ(c, white);
    }
}

TEST(DocumentText, FrameList) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    } cases[] = {
        {"3, 1,2", {3, 1, 2}},
        {"", {}},
        {"1,2,", {1, 2}},
        {" 4 , 5 ", {4, 5}},
        {"-1,+2", {-1, 2}},
        {"7a,8", {7, 8}},
        {"x,9,,10", {9, 10}},
        {",", {}},
        {"99999999999", {INT_MAX}},
        // Spaces inside an item are left out too; blanks before a space that ends an item stay in it.
        {"1 2, 3", {12, 3}},
        {" + 3", {3}},
        {" - 4 ", {-4}},
        {"\t ,6", {6}},
        {"\t  ", {}},
        {"5\t ,6", {5, 6}},
    };
    for (const Case& c : cases) {
        ActionProperties action;
        action.setFramesSequence(c.text);
        EXPECT_EQ(action.framesSequence, c.expected) << c.text;
    }
}

TEST(DocumentText, FrameListAppends) {
    ActionProperties action;
    action.setFramesSequence("1,2");
    action.setFramesSequence("3");
    EXPECT_EQ(action.framesSequence, (std::vector<int>{1, 2, 3}));
}

TEST(DocumentText, HugeTextsAreReadInBoundedTime) {
    const std::string digits(10 * 1024 * 1024, '9');
    EXPECT_EQ(documentInt(digits.c_str()), INT_MAX);
    EXPECT_EQ(documentNumber(digits.c_str()), 0.0f);
    engine::Color4F color(0, 0, 0, 0);
    EXPECT_FALSE(parseDocumentColor(digits.c_str(), "", color));
}
