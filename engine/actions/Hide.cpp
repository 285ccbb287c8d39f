/*
 * Turns the target's visibility off on update, without effect when there is no target; the reverse
 * is a Show.
 */
#include "engine/actions/Hide.h"

#include "engine/actions/Show.h"
#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

FiniteTimeAction* Hide::reverse() const {
    return Show::create();
}

} // namespace engine
