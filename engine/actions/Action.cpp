/*
 * Keeps an action's current and original targets, stop() clearing only the current one; the
 * default step and update merely log.
 */
#include "engine/actions/Action.h"

#include "engine/base/Log.h"

namespace engine {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    m_originalTarget = m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

void Action::step(float) {
    logLine("Action", "step: the action does not override step");
}

void Action::update(float) {
    logLine("Action", "update: the action does not override update");
}

} // namespace engine
