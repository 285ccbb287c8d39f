/*
 * Turns a node by fixed angles, always computing from the rotation read at start.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy::RotateBy(float duration, float angleX, float angleY)
    : ActionInterval(duration), m_angleX(angleX), m_angleY(angleY) {}

RotateBy* RotateBy::create(float duration, float angleX, float angleY) {
    auto* action = new RotateBy(duration, angleX, angleY);
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    m_startX = target->getRotationX();
    m_startY = target->getRotationY();
}

void RotateBy::update(float t) {
    if (!m_target) return;
    // Start plus a share of the angle, not a running sum, so rounding does not build up: from 30
    // by 90, t = 0.5 gives 75. Rotation set by others meanwhile is overwritten.
    m_target->setRotationX(m_startX + m_angleX * t);
    m_target->setRotationY(m_startY + m_angleY * t);
}

} // namespace engine
