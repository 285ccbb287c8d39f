/*
 * Inverts the visibility the target has when update runs, so the result depends on that moment;
 * without a target nothing happens.
 */
#include "engine/actions/ToggleVisibility.h"

#include "engine/scene/Node.h"

namespace engine {

ToggleVisibility* ToggleVisibility::create() {
    auto* action = new ToggleVisibility();
    action->autorelease();
    return action;
}

void ToggleVisibility::update(float) {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

FiniteTimeAction* ToggleVisibility::reverse() const {
    return ToggleVisibility::create();
}

} // namespace engine
