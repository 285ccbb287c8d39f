/*
 * Raises the target's opacity in proportion to progress, with FadeOut as the reverse.
 */
#include "engine/actions/FadeIn.h"

#include "engine/actions/FadeOut.h"
#include "engine/scene/Node.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(duration);
    action->autorelease();
    return action;
}

void FadeIn::update(float t) {
    // The cast drops the fraction: t = 0.5 gives 127.5, set as 127.
    if (m_target) m_target->setOpacity(static_cast<uint8_t>(255.0f * t));
}

FiniteTimeAction* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

} // namespace engine
