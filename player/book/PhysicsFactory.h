#pragma once

#include "engine/base/Ref.h"

class LumekoPage;

// Builds the walls of a page's physics world. Keeps no state.
class PhysicsFactory : public engine::Ref {
  public:
    // The page's authored boundary, or one along the visible area (friction 0.8, restitution 0.1)
    // that the page then keeps. A polygon's vertices are engine points, used in reverse order and
    // closed; a circle is a ring of 32 edges of its radius about the window's centre. Fewer than
    // three vertices build no walls; edges shorter than 0.01 m (repeated vertices) or ending at no
    // number are left out. Each of these is logged.
    static void buildPhysicsWorldBoundary(LumekoPage* page);
};
