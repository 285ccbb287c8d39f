/*
 * Lowers the target's opacity in proportion to progress, with FadeIn as the reverse.
 */
#include "engine/actions/FadeOut.h"

#include "engine/actions/FadeIn.h"
#include "engine/scene/Node.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(duration);
    action->autorelease();
    return action;
}

void FadeOut::update(float t) {
    // The cast drops the fraction: t = 0.25 gives 191.25, set as 191.
    if (m_target) m_target->setOpacity(static_cast<uint8_t>(255.0f * (1 - t)));
}

FiniteTimeAction* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

} // namespace engine
