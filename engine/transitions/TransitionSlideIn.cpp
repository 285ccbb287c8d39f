/*
 * Moves both scenes by one eased value, which keeps them exactly one window apart: with a start of
 * x = -480 and e = 0.25, the incoming scene is at -360 and the outgoing at 120.
 */
#include "engine/transitions/TransitionSlideIn.h"

#include "engine/transitions/TransitionEasing.h"
#include "engine/transitions/TransitionOffsets.h"

namespace engine {

TransitionSlideIn* TransitionSlideIn::create(float duration, Scene* inScene, TransitionEdge from) {
    return createTransition<TransitionSlideIn>(duration, inScene, from);
}

void TransitionSlideIn::onProgress(float t) {
    const Point start = offscreenOffset(m_edge, winSize());
    const float e = transition_easing::easeOut(t, 2.0f);
    getInScene()->setPosition(start * (1.0f - e));
    getOutScene()->setPosition(-start * e);
}

} // namespace engine
