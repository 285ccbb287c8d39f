#pragma once

#include "engine/base/Types.h"

class OverlayPicture;
class b2World;

// The inspector's picture of a page's physics world: every fixture's shape where its body is now
// (dynamic bodies in one colour, the static boundary in another, a cross at each body's centre),
// and every joint: a pin as a ring at its anchor tied to its body's centre, a spring or any other
// joint as a line between its two anchors, the finger's pull as a line from the finger to the
// point it pulls.
class PhysicsOverlay {
  public:
    // `toWorld`: from the world's points (metres x 32) to world points, the transform of the layer
    // whose space the bodies move their nodes in.
    static void draw(b2World& world, const engine::AffineTransform& toWorld, OverlayPicture& out);
};
