#pragma once

#include "engine/base/Types.h"

#include <box2d/b2_math.h>

// The 2D maths shared by dragging, touch handling, the custom actions and the jigsaw puzzle.
// Angles are radians; arithmetic is single precision unless a function says otherwise.

// Returned by lmkGetCrossPoint when the two segments do not cross.
inline constexpr engine::Point kLmkNoCrossPoint{9999.0f, 9999.0f};

float lmkDistance(float x1, float y1, float x2, float y2);
float lmkDistance(engine::Point a, engine::Point b);
float lmkDistance(b2Vec2 a, b2Vec2 b);

// Rotation about the origin: x' = x cos a - y sin a, y' = y cos a + x sin a.
float lmkRotateX(float x, float y, float angle);
float lmkRotateY(float x, float y, float angle);
engine::Point lmkRotate(engine::Point p, float angle);
b2Vec2 lmkRotate(b2Vec2 p, float angle);

// Area of the triangle (x1, y1), (x2, y2), (x3, y3); never negative.
double lmkArea(double x1, double y1, double x2, double y2, double x3, double y3);

// Where segment p1-p2 crosses segment p3-p4, or kLmkNoCrossPoint when they are parallel,
// degenerate, collinear or do not reach each other.
engine::Point lmkGetCrossPoint(engine::Point p1, engine::Point p2, engine::Point p3, engine::Point p4);

// Corners of a rectangle of `size` centred at `center` and turned by `angle`. "Top" is the
// smaller y, as in the book's left-top coordinates.
engine::Point lmkTransLT(engine::Point center, engine::Size size, float angle);
engine::Point lmkTransRT(engine::Point center, engine::Size size, float angle);
engine::Point lmkTransLB(engine::Point center, engine::Size size, float angle);
engine::Point lmkTransRB(engine::Point center, engine::Size size, float angle);

// Axis-aligned bounding box of four corners, or of a turned rectangle.
engine::Rect lmkObbToAabb(engine::Point c1, engine::Point c2, engine::Point c3, engine::Point c4);
engine::Rect lmkObbToAabb(engine::Point center, engine::Size size, float angle);

// Rounds half up to `digits` decimal places; negative digits round to tens, hundreds, ...
float lmkRound(float value, int digits);

// Wraps value into (min, max]: a value below min by an exact multiple of the range gives max.
// An empty range (min == max) gives min.
float lmkCircularityConvert(float value, float min, float max);

// Folds value back and forth between min and max (a triangle wave of period 2 * range).
// An empty range (min == max) gives min.
float lmkReflexibilityConvert(float value, float min, float max);
