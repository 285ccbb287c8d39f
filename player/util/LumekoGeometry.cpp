/*
 * Plane geometry as free functions without state: distances, rotation, segment crossing, boxes
 * around turned rectangles, and rounding or folding of single values. The overloads for engine
 * points and physics vectors hand their coordinates to the plain float versions, so both kinds get
 * the same arithmetic. A turned rectangle's box is built in layers: each corner is rotated about
 * the centre, then the extremes of the four are taken.
 */
#include "player/util/LumekoGeometry.h"

#include <algorithm>
#include <cmath>

using engine::Point;
using engine::Rect;
using engine::Size;

float lmkDistance(float x1, float y1, float x2, float y2) {
    float dx = x1 - x2;
    float dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

float lmkDistance(Point a, Point b) {
    return lmkDistance(a.x, a.y, b.x, b.y);
}

float lmkDistance(b2Vec2 a, b2Vec2 b) {
    return lmkDistance(a.x, a.y, b.x, b.y);
}

float lmkRotateX(float x, float y, float angle) {
    return x * std::cos(angle) - y * std::sin(angle);
}

float lmkRotateY(float x, float y, float angle) {
    return y * std::cos(angle) + x * std::sin(angle);
}

Point lmkRotate(Point p, float angle) {
    return {lmkRotateX(p.x, p.y, angle), lmkRotateY(p.x, p.y, angle)};
}

b2Vec2 lmkRotate(b2Vec2 p, float angle) {
    return {lmkRotateX(p.x, p.y, angle), lmkRotateY(p.x, p.y, angle)};
}

double lmkArea(double x1, double y1, double x2, double y2, double x3, double y3) {
    // Half the cross product of the two edges leaving the first point; its sign only tells the
    // winding, so it is dropped.
    return std::fabs((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)) / 2.0;
}

// Solves p1 + ua * (p2 - p1) = p3 + ub * (p4 - p3); the segments meet only if both fractions lie
// in 0 to 1. For (0, 0)-(2, 2) and (0, 2)-(2, 0), den is -8 and na and nb are -4, so both
// fractions are 0.5 and the result is (1, 1).
Point lmkGetCrossPoint(Point p1, Point p2, Point p3, Point p4) {
    float den = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
    // Parallel or zero-length segments make this zero, so it must be tested before the divisions.
    if (den == 0) return kLmkNoCrossPoint;
    float na = (p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x);
    float nb = (p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x);
    float ua = na / den;
    float ub = nb / den;
    if (ua < 0 || ua > 1 || ub < 0 || ub > 1) return kLmkNoCrossPoint;
    if (na == 0 && nb == 0) return kLmkNoCrossPoint;
    return {p1.x + ua * (p2.x - p1.x), p1.y + ua * (p2.y - p1.y)};
}

namespace {

// The offset is turned while still relative to the origin and moved afterwards; adding the centre
// first would swing the rectangle around the origin.
Point turnedCorner(Point center, Point fromCenter, float angle) {
    return lmkRotate(fromCenter, angle) + center;
}

} // namespace

Point lmkTransLT(Point center, Size size, float angle) {
    return turnedCorner(center, {-size.width / 2, -size.height / 2}, angle);
}

Point lmkTransRT(Point center, Size size, float angle) {
    return turnedCorner(center, {size.width / 2, -size.height / 2}, angle);
}

Point lmkTransLB(Point center, Size size, float angle) {
    return turnedCorner(center, {-size.width / 2, size.height / 2}, angle);
}

Point lmkTransRB(Point center, Size size, float angle) {
    return turnedCorner(center, {size.width / 2, size.height / 2}, angle);
}

// Only the extremes count, so the corners may come in any order.
Rect lmkObbToAabb(Point c1, Point c2, Point c3, Point c4) {
    float minX = std::min({c1.x, c2.x, c3.x, c4.x});
    float maxX = std::max({c1.x, c2.x, c3.x, c4.x});
    float minY = std::min({c1.y, c2.y, c3.y, c4.y});
    float maxY = std::max({c1.y, c2.y, c3.y, c4.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect lmkObbToAabb(Point center, Size size, float angle) {
    return lmkObbToAabb(lmkTransLT(center, size, angle), lmkTransRT(center, size, angle),
                        lmkTransLB(center, size, angle), lmkTransRB(center, size, angle));
}

float lmkRound(float value, int digits) {
    // Each step is stored back into a float, so results match the player's rounding bit for bit.
    float scaled = static_cast<float>(static_cast<double>(value) * std::pow(10.0, digits));
    // Floor after adding a half sends ties upwards, also below zero: with 0 digits, 2.5 gives 3
    // and -2.5 gives -2.
    float rounded = static_cast<float>(std::floor(static_cast<double>(scaled) + 0.5));
    return static_cast<float>(static_cast<double>(rounded) * std::pow(10.0, -digits));
}

// In the range 0 to 360, 370 gives 10, 360 gives 0 and -10 gives 350.
float lmkCircularityConvert(float value, float min, float max) {
    float range = max - min;
    if (range == 0) return min; // nothing to wrap into; avoids a NaN reaching node positions
    float d = value - min;
    if (d > 0) return std::fmod(d, range) + min;
    // fmod keeps the sign of its first argument, so the distance below min is made positive and
    // then measured back from max.
    if (d < 0) return range - std::fmod(-d, range) + min;
    return value;
}

float lmkReflexibilityConvert(float value, float min, float max) {
    float range = max - min;
    if (range == 0) return min;
    float d = value - min;
    if (d == 0) return value;
    // Values below min mirror those above it: in 0 to 100, -30 and 30 both give 30.
    d = std::fabs(d);
    float n = std::floor(d / range);
    float e = std::fmod(d, range);
    // An odd number of whole ranges means the value is on its way back from max: 130 has n = 1 and
    // e = 30, giving 70, while 230 has n = 2 and gives 30.
    if (std::fmod(n, 2.0f) == 1) return (range - e) + min;
    return e + min;
}
