#include "player/canvas/CanvasStrokes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using engine::Point;

namespace {

struct WidthCase {
    const char* name;
    float sizeMin, sizeMax;
    // Moves of (dx, 0) taking `seconds` each, after a touch-down width.
    std::vector<std::pair<float, double>> moves;
    std::vector<float> widths; // the down's width first
};

// The stroke width follows the speed between the brush sizes: the first move takes the clamped
// speed width itself, every later one moves 10 % of the way from the width before it.
TEST(CanvasStrokeWidths, FollowTheSpeedWithinTheBrushSizes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const WidthCase cases[] = {
        {"first move takes the speed width", 1, 24, {{1660, 1.0}}, {1, 10}},
        {"later moves ease 10 % of the way", 1, 24, {{1660, 1.0}, {1660, 0.5}}, {1, 10, 11}},
        {"slow moves stay at the minimum", 2, 24, {{10, 1.0}, {10, 1.0}}, {2, 2, 2}},
        {"fast moves stop at the maximum", 2, 24, {{100000, 1.0}}, {2, 24}},
        {"a minimum above the maximum is the only width", 30, 24, {{0, 1.0}, {100000, 1.0}}, {30, 30, 30}},
        {"no time takes the shortest step, not infinity", 1, 24, {{1, 0.0}}, {1, 6.0241f}},
        {"time going backwards as well", 1, 24, {{1, -1.0}}, {1, 6.0241f}},
        {"time that is not a number as well", 1, 24, {{1, nan}}, {1, 6.0241f}},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasStrokes strokes;
        strokes.setBrushSizeMin(c.sizeMin);
        strokes.setBrushSizeMax(c.sizeMax);
        std::vector<float> widths{strokes.extractSize(7, Point(5, 5), Point(5, 5), 1.0)};
        Point at(5, 5);
        for (const auto& [dx, seconds] : c.moves) {
            const Point to(at.x + dx, at.y);
            widths.push_back(strokes.extractSize(7, at, to, seconds));
            at = to;
        }
        ASSERT_EQ(widths.size(), c.widths.size());
        for (size_t i = 0; i < widths.size(); ++i) {
            EXPECT_TRUE(std::isfinite(widths[i])) << i;
            EXPECT_NEAR(widths[i], c.widths[i], 0.001f) << i;
        }
    }
}

// Each touch id keeps a stroke of its own: the widths of one finger do not ease the other's.
TEST(CanvasStrokeWidths, EveryFingerHasItsOwnStroke) {
    CanvasStrokes strokes;
    strokes.extractSize(1, Point(), Point(), 1.0);
    strokes.extractSize(1, Point(), Point(1660, 0), 1.0);
    strokes.extractSize(2, Point(), Point(), 1.0);
    EXPECT_NEAR(strokes.extractSize(2, Point(), Point(830, 0), 1.0), 5, 0.001f)
        << "the second finger's first move is not eased toward the first finger's width";
}

TEST(CanvasBrush, SizesOfZeroOrBelowHaveFallbacksAndDefaultsLeaveTheFeathering) {
    CanvasStrokes strokes;
    EXPECT_EQ(strokes.getBrushSizeMin(), 1.0f);
    EXPECT_EQ(strokes.getBrushSizeMax(), 24.0f);
    EXPECT_EQ(strokes.getBrushFeathering(), 1.0f);
    strokes.setBrushSizeMax(0);
    EXPECT_EQ(strokes.getBrushSizeMax(), 24.0f);
    strokes.setBrushSizeMin(-1);
    EXPECT_EQ(strokes.getBrushSizeMin(), 12.0f);
    strokes.setBrushFeathering(3);
    strokes.setBrushColor(engine::Color4F(1, 0, 0, 0));
    strokes.setBrushSizeMax(40);
    strokes.setBrushDefaults();
    EXPECT_EQ(strokes.getBrushColor(), engine::Color4F(0, 0, 0, 1));
    EXPECT_EQ(strokes.getBrushSizeMin(), 1.0f);
    EXPECT_EQ(strokes.getBrushSizeMax(), 24.0f);
    EXPECT_EQ(strokes.getBrushFeathering(), 3.0f);
}

// Smoothing puts a point every two units between the mid-points of the raw points (at least 32,
// at most 128 a segment), passes through the mid-points with their mean widths, and keeps the
// last two raw points for the next pass, so that no pass draws again what one drew before.
TEST(CanvasSmoothing, CurvesThroughTheMidPointsAndKeepsTheLastTwoRawPoints) {
    struct Case {
        const char* name;
        float length; // between the raw points
        size_t perSegment;
    };
    const Case cases[] = {
        {"short: 32 a segment", 20, 32}, {"200 units: 100", 200, 100}, {"long: 128", 1000, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasStrokes strokes;
        std::vector<LinePoint> out;
        strokes.addPoint(1, Point(0, 0), 2);
        strokes.addPoint(1, Point(c.length, 0), 4);
        EXPECT_FALSE(strokes.calculateSmoothLinePoints(1, out)) << "two points are not enough";
        strokes.addPoint(1, Point(2 * c.length, 0), 6);
        strokes.addPoint(1, Point(3 * c.length, 0), 8);
        ASSERT_TRUE(strokes.calculateSmoothLinePoints(1, out));
        ASSERT_EQ(out.size(), 2 * (c.perSegment + 1));
        EXPECT_EQ(out.front().position, Point(c.length / 2, 0));
        EXPECT_FLOAT_EQ(out.front().width, 3);
        EXPECT_EQ(out[c.perSegment].position, Point(1.5f * c.length, 0));
        EXPECT_FLOAT_EQ(out.back().width, 7);
        for (size_t i = 1; i < out.size(); ++i)
            EXPECT_GE(out[i].position.x, out[i - 1].position.x) << "in order along the stroke";
        ASSERT_NE(strokes.lastPoint(1), nullptr);
        EXPECT_EQ(strokes.lastPoint(1)->position, Point(3 * c.length, 0));
        strokes.addPoint(1, Point(4 * c.length, 0), 8);
        ASSERT_TRUE(strokes.calculateSmoothLinePoints(1, out)) << "two kept and one new";
        EXPECT_EQ(out.front().position, Point(2.5f * c.length, 0)) << "starts where the last pass ended";
    }
}

} // namespace
