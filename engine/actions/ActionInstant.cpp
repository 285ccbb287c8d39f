/*
 * Calls update(1) once per start, marking itself done first so a nested step returns.
 */
#include "engine/actions/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    if (m_done) return;
    m_done = true;
    update(1.0f);
}

} // namespace engine
