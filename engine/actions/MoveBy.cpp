/*
 * Moves a node linearly by a displacement, recording the position it last set so that outside
 * shifts can be told from its own.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy::MoveBy(float duration, const Point& delta) : ActionInterval(duration), m_delta(delta) {}

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* action = new MoveBy(duration, delta);
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start equal, so the first update sees no outside shift unless something moved the node
    // since.
    m_previousPosition = m_startPosition = target ? target->getPosition() : Point();
}

void MoveBy::update(float t) {
    if (!m_target) return;
    // Carry over what others did to the position since our last frame.
    m_startPosition += m_target->getPosition() - m_previousPosition;
    // From x = 10 with delta 100, t = 0.5 gives 60.
    Point next = m_startPosition + m_delta * t;
    m_target->setPosition(next);
    m_previousPosition = next;
}

} // namespace engine
