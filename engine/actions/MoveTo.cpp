/*
 * Turns a relative move into one with a fixed destination, reusing the base's update.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo::MoveTo(float duration, const Point& position) : MoveBy(duration, Point()), m_endPosition(position) {}

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* action = new MoveTo(duration, position);
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs m_startPosition, so the base call has to come first.
    m_delta = m_endPosition - m_startPosition;
}

} // namespace engine
