/*
 * Sets the target's position in a single assignment, ignoring t and where the node was.
 */
#include "engine/actions/Place.h"

#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(const Point& position) {
    auto* action = new Place(position);
    action->autorelease();
    return action;
}

void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

} // namespace engine
