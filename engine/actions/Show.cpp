/*
 * Makes the target visible on update whatever the progress value, does nothing without a target,
 * and reverses into Hide.
 */
#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

FiniteTimeAction* Show::reverse() const {
    return Hide::create();
}

} // namespace engine
