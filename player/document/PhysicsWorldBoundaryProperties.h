#pragma once

#include "player/document/LumekoObjectProperties.h"
#include "player/document/PhysicsWorldBoundaryPointProperties.h"
#include "player/document/PropertyTypes.h"

#include <memory>
#include <vector>

// The boundary of a page's physics world: a polygon through its points, or a circle.
class PhysicsWorldBoundaryProperties : public LumekoObjectProperties {
  public:
    explicit PhysicsWorldBoundaryProperties(LumekoPhysicsWorldBoundaryType boundaryType)
        : type(boundaryType) {}

    // Appends a vertex child to `points`; any other kind is deleted.
    void addChildObjectProperties(LumekoObjectProperties* child) override;

    // "circle" is a circle; "polygon" and any other text a polygon.
    static LumekoPhysicsWorldBoundaryType pwbTypeFromString(const char* text);

    std::vector<std::unique_ptr<PhysicsWorldBoundaryPointProperties>> points;
    LumekoPhysicsWorldBoundaryType type;
    float friction = 0;
    float restitution = 0;
    float radius = 0;
};
