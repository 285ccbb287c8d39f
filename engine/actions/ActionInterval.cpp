#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace engine {

ActionInterval::ActionInterval(float duration) {
    m_duration = std::max(0.0f, duration);
}

float ActionInterval::beforeTheEnd(float t) {
    return t == 1.0f ? std::nextafter(1.0f, 0.0f) : t;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
    m_done = false;
}

void ActionInterval::step(float dt) {
    if (m_done) return;
    if (m_firstTick) {
        // The frame that started the action has already been accounted for: begin at t = 0.
        m_firstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    float t = m_duration > 0 ? std::clamp(m_elapsed / m_duration, 0.0f, 1.0f) : 1.0f;
    // Decided before update(): a callback inside update() may restart this action.
    if (t >= 1.0f) m_done = true;
    update(t);
}

} // namespace engine
