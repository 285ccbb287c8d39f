/*
 * Collects a boundary's vertices in the order they are added and maps the document's shape word to
 * the boundary type.
 */
#include "player/document/PhysicsWorldBoundaryProperties.h"

#include <cstring>

void PhysicsWorldBoundaryProperties::addChildObjectProperties(LumekoObjectProperties* child) {
    if (auto* point = dynamic_cast<PhysicsWorldBoundaryPointProperties*>(child)) {
        points.push_back(std::unique_ptr<PhysicsWorldBoundaryPointProperties>(point));
        return;
    }
    delete child;
}

LumekoPhysicsWorldBoundaryType PhysicsWorldBoundaryProperties::pwbTypeFromString(const char* text) {
    // The match is exact and case-sensitive, so "Circle" gives a polygon, as does a null text.
    return text && std::strcmp(text, "circle") == 0 ? LumekoPhysicsWorldBoundaryCircle
                                                    : LumekoPhysicsWorldBoundaryPolygon;
}
