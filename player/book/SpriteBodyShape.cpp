/*
 * Works out the measures of a sprite's physics body from its scene node: half-extents, position,
 * angle and joint anchors, converted from points and degrees to metres and radians. Values that
 * are no number or too large are replaced, held at a limit or refused here, before they reach
 * Box2D. The functions keep no state; what a body had before is passed in by the caller.
 */
#include "player/book/SpriteBodyShape.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "jni/bridge/HostBridge.h"
#include "player/objects/LumekoSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace engine;

namespace {
constexpr const char* kTag = "PagePhysics";
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

void logClamp(const LumekoSprite& sprite, const char* what, float from, float to) {
    char text[160];
    std::snprintf(text, sizeof text, "object %d: body %s %g m is out of range; %g m used", sprite.getTag(),
                  what, double(from), double(to));
    printDebugLogJNI(kTag, text);
}

// One half-extent: the absolute scaled size, held between `thinnest` and the widest box. Only
// repairs are logged (the larger floor of a re-made body is how such bodies are sized), and only
// when they change the box: a scale re-makes the body every frame.
float halfExtent(const LumekoSprite& sprite, const char* what, float size, float scale, float thinnest,
                 float previous) {
    // The absolute value lets a mirrored sprite, with its negative scale, have a positive extent:
    // size 200 at scale -0.5 gives 50 points before the division into metres.
    const float raw = std::fabs(size * scale) / 2 / SpriteBodyShape::kPointsPerMetre;
    const float half =
        std::isnan(raw) ? thinnest : std::clamp(raw, thinnest, SpriteBodyShape::kWidestHalfExtent);
    // Compared with the general minimum, not with `thinnest`, so a size raised only by a caller's
    // larger floor does not count as a repair.
    const bool repaired = std::isnan(raw) || raw < SpriteBodyShape::kThinnestHalfExtent ||
                          raw > SpriteBodyShape::kWidestHalfExtent;
    // A sprite that stays at scale 0 yields the same half-extent each time, so it is logged once
    // as long as the caller passes the last result as `previous`.
    if (repaired && half != previous) logClamp(sprite, what, raw, half);
    return half;
}
} // namespace

// Infinity is held at the limit with its sign; only NaN gives `otherwise`.
float SpriteBodyShape::bounded(float value, float limit, float otherwise) {
    if (std::isnan(value)) return otherwise;
    return std::clamp(value, -limit, limit);
}

bool SpriteBodyShape::isFinite(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The picture's texture rectangle comes first; the node's content size serves only sprites without
// a picture.
Size SpriteBodyShape::textureSize(const LumekoSprite& sprite) {
    if (Sprite* picture = sprite.getSprite()) return picture->getTextureRect().size;
    Node* node = sprite.node();
    return node ? node->getContentSize() : Size();
}

Size SpriteBodyShape::contentSize(const LumekoSprite& sprite) {
    Node* node = sprite.node();
    return node ? node->getContentSize() : Size();
}

// The caller chooses which unscaled size to pass as `picture`; the node's scale is applied here,
// so an already scaled size would be scaled twice.
b2Vec2 SpriteBodyShape::halfExtents(const LumekoSprite& sprite, Size picture, float thinnest,
                                    b2Vec2 previous) {
    Node* node = sprite.node();
    const float sx = node ? node->getScaleX() : 1;
    const float sy = node ? node->getScaleY() : 1;
    return b2Vec2(halfExtent(sprite, "half-width", picture.width, sx, thinnest, previous.x),
                  halfExtent(sprite, "half-height", picture.height, sy, thinnest, previous.y));
}

// On false, `metres` is left untouched.
bool SpriteBodyShape::position(const LumekoSprite& sprite, b2Vec2& metres) {
    Node* node = sprite.node();
    if (!node) return false;
    const Point p = node->getPosition();
    if (std::isnan(p.x) || std::isnan(p.y)) {
        printDebugLogJNI(
            kTag, ("object " + std::to_string(sprite.getTag()) + " stands at no number; no body").c_str());
        return false;
    }
    metres.Set(bounded(p.x / kPointsPerMetre, kFarthestCoordinate, 0),
               bounded(p.y / kPointsPerMetre, kFarthestCoordinate, 0));
    if (metres.x * kPointsPerMetre != p.x || metres.y * kPointsPerMetre != p.y)
        printDebugLogJNI(kTag, ("object " + std::to_string(sprite.getTag()) +
                                " stands far off the page; its body is held at the edge of the world")
                                   .c_str());
    return true;
}

// The sign is turned because Box2D angles grow counterclockwise: 450 degrees leaves 90 and gives
// about -1.571 radians.
float SpriteBodyShape::angle(const LumekoSprite& sprite) {
    Node* node = sprite.node();
    const float degrees = node ? node->getRotation() : 0;
    // Needed before fmod, which gives NaN for an infinite angle.
    if (!std::isfinite(degrees)) return 0;
    // Whole turns are dropped first so that a rotation in the millions keeps its precision.
    return -std::fmod(degrees, 360.0f) * kRadiansPerDegree;
}

// The result is relative to the body's centre and unrotated. Anchor (0.5, 0.5) gives (0, 0);
// anchor (1, 0) on an unscaled 200 x 100 picture lies 100 points along x and 50 along y, before
// the division. The scale keeps its sign, so mirroring moves the anchor to the other side.
bool SpriteBodyShape::localAnchor(const LumekoSprite& sprite, Point anchor, b2Vec2& metres) {
    Node* node = sprite.node();
    if (!node) return false;
    const Size size = textureSize(sprite);
    metres.Set((anchor.x - 0.5f) * node->getScaleX() * size.width / kPointsPerMetre,
               (0.5f - anchor.y) * node->getScaleY() * size.height / kPointsPerMetre);
    // `metres` has already been overwritten here, so a caller must not use it after false.
    if (!isFinite(metres)) return false;
    metres.Set(bounded(metres.x, kFarthestCoordinate, 0), bounded(metres.y, kFarthestCoordinate, 0));
    return true;
}
