#include "player/util/LumekoGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kEps = 1e-4f;

void expectNear(Point actual, Point expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

TEST(LumekoGeometry, DistanceOverloadsAgree) {
    EXPECT_FLOAT_EQ(lmkDistance(Point(0, 0), Point(3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(lmkDistance(1, 1, 4, 5), 5.0f);
    EXPECT_FLOAT_EQ(lmkDistance(b2Vec2(-3, 0), b2Vec2(0, -4)), 5.0f);
    EXPECT_FLOAT_EQ(lmkDistance(Point(7, -2), Point(7, -2)), 0.0f);
}

TEST(LumekoGeometry, RotateAboutOrigin) {
    struct Case {
        Point p;
        float angle;
        Point expected;
    };
    const Case cases[] = {
        {{1, 0}, kPi / 2, {0, 1}},
        {{0, 1}, kPi / 2, {-1, 0}},
        {{2, 3}, kPi, {-2, -3}},
        {{2, 3}, 0, {2, 3}},
        {{1, 1}, -kPi / 4, {std::sqrt(2.0f), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ") by " << c.angle);
        expectNear(lmkRotate(c.p, c.angle), c.expected);
        EXPECT_NEAR(lmkRotateX(c.p.x, c.p.y, c.angle), c.expected.x, kEps);
        EXPECT_NEAR(lmkRotateY(c.p.x, c.p.y, c.angle), c.expected.y, kEps);
        b2Vec2 v = lmkRotate(b2Vec2(c.p.x, c.p.y), c.angle);
        expectNear({v.x, v.y}, c.expected);
    }
}

TEST(LumekoGeometry, TriangleAreaIgnoresWinding) {
    EXPECT_DOUBLE_EQ(lmkArea(0, 0, 4, 0, 0, 3), 6.0);
    EXPECT_DOUBLE_EQ(lmkArea(0, 0, 0, 3, 4, 0), 6.0);
    EXPECT_DOUBLE_EQ(lmkArea(0, 0, 1, 1, 2, 2), 0.0);
}

TEST(LumekoGeometry, CrossPoint) {
    struct Case {
        const char* name;
        Point p1, p2, p3, p4;
        Point expected;
    };
    const Case cases[] = {
        {"diagonals", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, kLmkNoCrossPoint},
        {"beyond the first segment's end", {0, 0}, {1, 0}, {2, -1}, {2, 1}, kLmkNoCrossPoint},
        {"beyond the second segment's end", {0, 0}, {4, 0}, {2, 1}, {2, 3}, kLmkNoCrossPoint},
        {"touching at an end point", {0, 0}, {4, 0}, {4, -2}, {4, 2}, {4, 0}},
        {"T junction", {0, 0}, {4, 4}, {0, 4}, {2, 2}, {2, 2}},
        {"collinear overlap", {0, 0}, {4, 0}, {2, 0}, {6, 0}, kLmkNoCrossPoint},
        {"degenerate first segment", {1, 1}, {1, 1}, {0, 0}, {2, 2}, kLmkNoCrossPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(lmkGetCrossPoint(c.p1, c.p2, c.p3, c.p4), c.expected);
    }
}

TEST(LumekoGeometry, CornersOfTurnedRectangle) {
    const Point center(100, 100);
    const Size size(20, 10);
    expectNear(lmkTransLT(center, size, 0), {90, 95});
    expectNear(lmkTransRT(center, size, 0), {110, 95});
    expectNear(lmkTransLB(center, size, 0), {90, 105});
    expectNear(lmkTransRB(center, size, 0), {110, 105});
    // A quarter turn takes the left-top corner's offset (-10, -5) to (5, -10).
    expectNear(lmkTransLT(center, size, kPi / 2), {105, 90});
    expectNear(lmkTransRB(center, size, kPi / 2), {95, 110});
}

TEST(LumekoGeometry, BoundingBoxOfCorners) {
    Rect box = lmkObbToAabb(Point(3, 1), Point(-2, 4), Point(0, -5), Point(6, 2));
    EXPECT_EQ(box, Rect(-2, -5, 8, 9));
}

TEST(LumekoGeometry, BoundingBoxOfTurnedRectangle) {
    struct Case {
        Point center;
        Size size;
        float angle;
        Rect expected;
    };
    const float side = 10 * std::sqrt(2.0f);
    const Case cases[] = {
        {{0, 0}, {10, 10}, kPi / 4, {-side / 2, -side / 2, side, side}},
        {{50, 20}, {20, 10}, 0, {40, 15, 20, 10}},
        {{50, 20}, {20, 10}, kPi / 2, {45, 10, 10, 20}},
        {{50, 20}, {20, 10}, kPi, {40, 15, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        Rect box = lmkObbToAabb(c.center, c.size, c.angle);
        expectNear(box.origin, c.expected.origin);
        EXPECT_NEAR(box.size.width, c.expected.size.width, kEps);
        EXPECT_NEAR(box.size.height, c.expected.size.height, kEps);
    }
}

TEST(LumekoGeometry, RoundToDigits) {
    struct Case {
        float value;
        int digits;
        float expected;
    };
    const Case cases[] = {
        {2.345f, 2, 2.35f},     {-2.5f, 0, -2.0f},      {2.5f, 0, 3.0f}, {-2.51f, 0, -3.0f},
        {1234.0f, -2, 1200.0f}, {1250.0f, -2, 1300.0f}, {0.0f, 3, 0.0f}, {7.0f, 0, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.digits << " digits");
        EXPECT_FLOAT_EQ(lmkRound(c.value, c.digits), c.expected);
    }
}

TEST(LumekoGeometry, CircularityWrapsIntoRange) {
    struct Case {
        float value, min, max, expected;
    };
    const Case cases[] = {
        {370, 0, 360, 10},   {-10, 0, 360, 350},   {-360, 0, 360, 360},  {360, 0, 360, 0}, {0, 0, 360, 0},
        {720, 0, 360, 0},    {180, 0, 360, 180},   {5, 10, 20, 15},      {25, 10, 20, 15}, {10, 10, 20, 10},
        {0.5f, -1, 1, 0.5f}, {1.5f, -1, 1, -0.5f}, {-1.5f, -1, 1, 0.5f}, {3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " into " << c.min << ".." << c.max);
        EXPECT_NEAR(lmkCircularityConvert(c.value, c.min, c.max), c.expected, kEps);
    }
}

TEST(LumekoGeometry, ReflexibilityFoldsBackAndForth) {
    struct Case {
        float value, min, max, expected;
    };
    const Case cases[] = {
        {1.2f, 0, 1, 0.8f},
        {2.3f, 0, 1, 0.3f},
        {0.4f, 0, 1, 0.4f},
        {-0.4f, 0, 1, 0.4f},
        {-1.2f, 0, 1, 0.8f},
        {0, 0, 1, 0},
        {1, 0, 1, 1},
        {2, 0, 1, 0},
        // The flip action's phase between -1 and 1: a triangle wave of period 4.
        {1, -1, 1, 1},
        {2, -1, 1, 0},
        {3, -1, 1, -1},
        {4, -1, 1, 0},
        {5, -1, 1, 1},
        {0, -1, 1, 0},
        {2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " into " << c.min << ".." << c.max);
        EXPECT_NEAR(lmkReflexibilityConvert(c.value, c.min, c.max), c.expected, kEps);
    }
}

} // namespace
