#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

Repeat::Repeat(FiniteTimeAction* inner, unsigned times)
    : ActionInterval(inner ? inner->getDuration() * static_cast<float>(times) : 0), m_inner(inner),
      m_times(times) {}

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    if (!inner) {
        logLine("Repeat", "create: null action");
        return nullptr;
    }
    auto* repeat = new Repeat(inner, times);
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerRunning = false;
    if (m_times > 0) {
        m_inner->startWithTarget(target);
        m_innerRunning = true;
    }
}

void Repeat::stop() {
    if (m_innerRunning) m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = m_target;
    // Position in repetitions: 1.5 is halfway through the second one.
    const float position = t >= 1.0f ? static_cast<float>(m_times) : t * static_cast<float>(m_times);
    while (m_completed < m_times && position >= static_cast<float>(m_completed + 1)) {
        ++m_completed;
        m_innerRunning = false;
        m_inner->update(1.0f);
        m_inner->stop();
        if (m_completed < m_times) {
            m_inner->startWithTarget(target);
            m_innerRunning = true;
        }
    }
    if (m_completed < m_times && m_innerRunning) {
        m_inner->update(std::clamp(position - static_cast<float>(m_completed), 0.0f, 1.0f));
    }
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* inner = m_inner->clone();
    return inner ? create(inner, m_times) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* inner = m_inner->reverse();
    return inner ? create(inner, m_times) : nullptr;
}

} // namespace engine
