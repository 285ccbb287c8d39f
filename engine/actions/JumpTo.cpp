/*
 * Turns a relative jump into one with a fixed destination; the base gets a zero delta until the
 * start position is known.
 */
#include "engine/actions/JumpTo.h"

#include "engine/scene/Node.h"

namespace engine {

JumpTo::JumpTo(float duration, const Point& position, float height, int jumps)
    : JumpBy(duration, Point(), height, jumps), m_endPosition(position) {}

JumpTo* JumpTo::create(float duration, const Point& position, float height, int jumps) {
    auto* action = new JumpTo(duration, position, height, jumps);
    action->autorelease();
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which sets m_startPosition.
    m_delta = m_endPosition - m_startPosition;
}

} // namespace engine
