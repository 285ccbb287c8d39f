#include "player/actions/LumekoRotate.h"

#include "engine/scene/Node.h"
#include "player/document/ActionProperties.h"
#include "player/objects/LumekoSprite.h"

namespace {
// The drag restriction that pins a sprite where it is: its area is not looked at again.
constexpr int kRestrictedFreeze = 4;
} // namespace

LumekoRotate::LumekoRotate(float duration, float angle, LumekoSprite* o)
    : engine::ActionInterval(duration), object(o), angleX(angle), angleY(angle) {}

LumekoRotate* LumekoRotate::create(float duration, float angle, LumekoObject* object) {
    auto* rotate = new LumekoRotate(duration, angle, dynamic_cast<LumekoSprite*>(object));
    rotate->autorelease();
    return rotate;
}

LumekoRotate* LumekoRotate::clone() const {
    auto* rotate = new LumekoRotate(m_duration, angleX, object);
    rotate->angleY = angleY;
    rotate->autorelease();
    return rotate;
}

void LumekoRotate::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    lastTime = 0;
}

void LumekoRotate::update(float t) {
    const float dt = t - lastTime;
    // Only the last update hands exactly 1: an overshooting ease goes past 1 in mid-flight.
    lastTime = t == 1.0f ? 0 : t;
    if (m_target) {
        m_target->setRotationX(m_target->getRotationX() + angleX * dt);
        m_target->setRotationY(m_target->getRotationY() + angleY * dt);
    }
    reevaluateDragArea();
}

void LumekoRotate::reevaluateDragArea() {
    if (!object || !object->isRunableSpecificAction(ActionTypeDrag)) return;
    ActionProperties* drag = object->getRuningSpecificActionProperties(ActionTypeDrag);
    if (drag && drag->restrictedType != kRestrictedFreeze) object->setOverArea(drag);
}
