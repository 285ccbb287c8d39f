/*
 * Scales the off-screen starting offset by what is left of the eased progress, so the incoming
 * scene ends exactly at the origin; the outgoing scene is never touched.
 */
#include "engine/transitions/TransitionMoveIn.h"

#include "engine/transitions/TransitionEasing.h"
#include "engine/transitions/TransitionOffsets.h"

namespace engine {

TransitionMoveIn* TransitionMoveIn::create(float duration, Scene* inScene, TransitionEdge from) {
    return createTransition<TransitionMoveIn>(duration, inScene, from);
}

void TransitionMoveIn::onProgress(float t) {
    const Point start = offscreenOffset(m_edge, winSize());
    getInScene()->setPosition(start * (1.0f - transition_easing::easeOut(t, 2.0f)));
}

} // namespace engine
