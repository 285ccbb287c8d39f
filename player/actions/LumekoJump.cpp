/*
 * Builds and runs a hop that lifts a node along a parabola and can carry it sideways. The
 * factories fix the height and the displacement; update then turns each time fraction into a
 * height and adds to the node only the difference from what lastHeight and lastTime hold.
 * startWithTarget has to run before the first update, since it sets the target and clears
 * lastTime.
 */
#include "player/actions/LumekoJump.h"

#include "engine/scene/Node.h"
#include "player/document/ActionProperties.h"
#include "player/objects/LumekoObject.h"

#include <cmath>

LumekoJump::LumekoJump(float duration, float h, float dx, float dy, LumekoObject* o)
    : engine::ActionInterval(duration), height(h), deltaX(dx), deltaY(dy), object(o) {}

LumekoJump* LumekoJump::actionWithProperties(ActionProperties* record, LumekoObject* object) {
    if (!record) return nullptr;
    if (record->repeat == 0) record->repeat = 1;
    auto* jump = new LumekoJump(record->duration, record->jumpHeight, 0, 0, object);
    jump->autorelease();
    return jump;
}

LumekoJump* LumekoJump::createJumpTo(float duration, float x, float y, float height, LumekoObject* object) {
    engine::Node* node = object ? object->node() : nullptr;
    const float dx = node ? x - node->getPositionX() : 0;
    const float dy = node ? y - node->getPositionY() : 0;
    auto* jump = new LumekoJump(duration, height, dx, dy, object);
    jump->autorelease();
    return jump;
}

LumekoJump* LumekoJump::clone() const {
    auto* jump = new LumekoJump(m_duration, height, deltaX, deltaY, object);
    jump->autorelease();
    return jump;
}

void LumekoJump::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    lastTime = 0;
}

void LumekoJump::update(float t) {
    // With height 100, t 0.25 gives 75, t 0.5 gives 100 and t 1 gives 0, so the last update takes
    // back the remaining lift. fabs keeps f positive when an ease dips below 0.
    const float f = std::fabs(t - std::trunc(t));
    const float h = height * 4 * f * (1 - f);
    const float dy = h - lastHeight;
    lastHeight = h;
    const float dt = t - lastTime;
    if (object) object->setJumpOffsetY(object->getJumpOffsetY() + dy);
    if (m_target) {
        const engine::Point p = m_target->getPosition();
        m_target->setPosition(engine::Point(p.x + deltaX * dt, p.y + dy + deltaY * dt));
    }
    // Only the last update hands exactly 1: an overshooting ease goes past 1 in mid-flight.
    lastTime = t == 1.0f ? 0 : t;
}
