/*
 * Blends the target's opacity linearly from a value captured at start to a fixed end value.
 */
#include "engine/actions/FadeTo.h"

#include "engine/scene/Node.h"

namespace engine {

FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), m_endOpacity(opacity) {}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo(duration, opacity);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start, not at creation, so changes made in between count.
    if (target) m_startOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    // The difference may be negative: 200 to 100 at t = 0.25 gives 175.
    const float value =
        static_cast<float>(m_startOpacity) + (static_cast<float>(m_endOpacity) - m_startOpacity) * t;
    m_target->setOpacity(static_cast<uint8_t>(value));
}

} // namespace engine
