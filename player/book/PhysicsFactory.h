#pragma once

#include "engine/base/Ref.h"

class LumekoPage;

// Builds the walls of a page's physics world. Keeps no state.
class PhysicsFactory : public engine::Ref {
  public:
    // The page's authored boundary, or one along the visible area (friction 0.8, restitution 0.1)
    // that the page then keeps. A polygon's vertices are engine points, used in reverse order and
    // closed; a circle boundary yields no edges.
    static void buildPhysicsWorldBoundary(LumekoPage* page);
};
