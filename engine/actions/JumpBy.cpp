/*
 * Moves a node along a straight displacement with parabolic hops added to y, keeping shifts made
 * by others between updates.
 */
#include "engine/actions/JumpBy.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

// At least one jump, so 0 or a negative count still hops once.
JumpBy::JumpBy(float duration, const Point& delta, float height, int jumps)
    : ActionInterval(duration), m_delta(delta), m_height(height), m_jumps(jumps < 1 ? 1 : jumps) {}

JumpBy* JumpBy::create(float duration, const Point& delta, float height, int jumps) {
    auto* action = new JumpBy(duration, delta, height, jumps);
    action->autorelease();
    return action;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_previousPosition = m_startPosition = target ? target->getPosition() : Point();
}

void JumpBy::update(float t) {
    if (!m_target) return;
    // Progress within the current hop: with 2 jumps, t = 0.25 gives 0.5, the top, where lift
    // equals m_height. At t = 1 it is 0, so the node lands without lift.
    const float hop = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    const float lift = m_height * 4 * hop * (1 - hop);
    m_startPosition += m_target->getPosition() - m_previousPosition;
    Point next = m_startPosition + Point(m_delta.x * t, m_delta.y * t + lift);
    m_target->setPosition(next);
    m_previousPosition = next;
}

} // namespace engine
