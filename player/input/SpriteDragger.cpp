#include "player/input/SpriteDragger.h"

#include "player/objects/LumekoSprite.h"

SpriteDragger::SpriteDragger(LumekoSprite& sprite) : m_sprite(sprite) {}

void SpriteDragger::startDragging() {}

void SpriteDragger::activateDragActionWithInfo(int, ActionProperties*, engine::Touch*) {}

void SpriteDragger::constraintDrag(int, ActionProperties*, engine::Touch*, LumekoObject*) {}

void SpriteDragger::magneticMotion(float, float, ActionProperties*) {}

void SpriteDragger::endDragging(ActionProperties*) {}

void SpriteDragger::setPositionByDrag(LumekoObject*, engine::Point p) {
    dragPosition = p;
    dragPositionSet = true;
}

void SpriteDragger::setPositionByDragX(LumekoObject*, float x) {
    dragPosition.x = x;
    dragPositionSet = true;
}

void SpriteDragger::setPositionByDragY(LumekoObject*, float y) {
    dragPosition.y = y;
    dragPositionSet = true;
}

void SpriteDragger::setOverArea(ActionProperties*) {}

void SpriteDragger::setSpringStartPosition() {}

bool SpriteDragger::isExceedSpring(ActionProperties*) const {
    return false;
}

void SpriteDragger::glideStep(float) {}
