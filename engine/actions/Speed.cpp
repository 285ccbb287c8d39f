/*
 * Forwards start, stop and completion to an inner interval action and scales the time that each
 * step hands to it.
 */
#include "engine/actions/Speed.h"

#include "engine/base/Log.h"

namespace engine {

Speed::Speed(ActionInterval* inner, float speed) : m_inner(inner), m_speed(speed) {}

Speed* Speed::create(ActionInterval* inner, float speed) {
    if (!inner) {
        logLine("Speed", "create: null action");
        return nullptr;
    }
    auto* action = new Speed(inner, speed);
    action->autorelease();
    return action;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    m_inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    m_inner->step(dt * m_speed);
}

Speed* Speed::clone() const {
    // A failed clone and a failed cast both give null here, so no wrapper is built around a
    // missing inner action.
    auto* inner = dynamic_cast<ActionInterval*>(m_inner->clone());
    return inner ? create(inner, m_speed) : nullptr;
}

} // namespace engine
