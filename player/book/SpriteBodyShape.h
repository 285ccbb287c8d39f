#pragma once

#include "engine/base/Types.h"

#include <box2d/b2_math.h>

class LumekoSprite;

// The measures of a sprite's physics body in metres: its box, its place and angle, and points of
// its picture on the body. A book can give a picture or a scale of zero, a negative or enormous
// scale, or places that are no numbers (an appear motion starts at scale 0); every measure that
// comes out of here is one the physics library accepts, and what had to be changed is logged.
class SpriteBodyShape {
  public:
    static constexpr float kPointsPerMetre = 32.0f;
    // Half-extents below this make boxes too thin to collide (and of no area at 0).
    static constexpr float kThinnestHalfExtent = 0.05f;
    // 8192 points: eight windows wide, room for any picture a page shows.
    static constexpr float kWidestHalfExtent = 256.0f;
    // Places beyond this (131072 points) are far off any page; bodies are held there.
    static constexpr float kFarthestCoordinate = 4096.0f;

    // Half-extents for the scaled picture (width x height points, any sign of scale), each at
    // least `thinnest` metres and at most the widest. A repair is logged unless the box it
    // replaces (`previous`) already had that size.
    static b2Vec2 halfExtents(const LumekoSprite& sprite, engine::Size picture, float thinnest,
                              b2Vec2 previous = b2Vec2(0, 0));
    // The sprite's position in metres, held within the farthest coordinate. False (logged) when
    // the sprite has no node or its position is no number.
    static bool position(const LumekoSprite& sprite, b2Vec2& metres);
    // The body angle for the sprite's rotation: -(degrees) in radians; 0 when it is no number.
    static float angle(const LumekoSprite& sprite);
    // An anchor of the picture (normalised, measured from the top) in the body's own frame, in
    // metres: ((x - 0.5) * scale x * width, (0.5 - y) * scale y * height) / 32. False when it
    // is no number.
    static bool localAnchor(const LumekoSprite& sprite, engine::Point anchor, b2Vec2& metres);

    // The picture's size as the box of a new body measures it (the texture rectangle) and as a
    // re-made body measures it (the content size).
    static engine::Size textureSize(const LumekoSprite& sprite);
    static engine::Size contentSize(const LumekoSprite& sprite);

    // A finite value within [-limit, limit]; not a number gives `otherwise`.
    static float bounded(float value, float limit, float otherwise);
    static bool isFinite(const b2Vec2& v);
};
