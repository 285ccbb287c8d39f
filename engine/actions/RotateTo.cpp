/*
 * Turns a node to given angles, working out start and difference once per axis at start and then
 * interpolating linearly.
 */
#include "engine/actions/RotateTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

namespace {
// Start folded into one turn (keeping its sign), difference into -180..180.
void shortestTurn(float current, float end, float& start, float& diff) {
    // fmod keeps the sign of its first argument: 730 becomes 10 and -450 becomes -90.
    start = std::fmod(current, 360.0f);
    diff = end - start;
    // From 350 to 10 the difference -340 becomes 20, so the node turns on to 370, which looks the
    // same as 10.
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
}
} // namespace

RotateTo::RotateTo(float duration, float angleX, float angleY)
    : ActionInterval(duration), m_endX(angleX), m_endY(angleY) {}

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    auto* action = new RotateTo(duration, angleX, angleY);
    action->autorelease();
    return action;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // The axes are folded separately, so they may turn in opposite directions.
    shortestTurn(target->getRotationX(), m_endX, m_startX, m_diffX);
    shortestTurn(target->getRotationY(), m_endY, m_startY, m_diffY);
}

void RotateTo::update(float t) {
    if (!m_target) return;
    m_target->setRotationX(m_startX + m_diffX * t);
    m_target->setRotationY(m_startY + m_diffY * t);
}

} // namespace engine
