#pragma once

#include "engine/base/Types.h"
#include "player/document/LumekoObjectProperties.h"

// One vertex of a polygon boundary of a page's physics world.
class PhysicsWorldBoundaryPointProperties : public LumekoObjectProperties {
  public:
    PhysicsWorldBoundaryPointProperties() = default;
    explicit PhysicsWorldBoundaryPointProperties(const engine::Point& point)
        : position(point), x(point.x), y(point.y) {}

    // A vertex holds no children: the child is deleted.
    void addChildObjectProperties(LumekoObjectProperties* child) override { delete child; }

    engine::Point position{0, 0};
    float x = 0;
    float y = 0;
};
