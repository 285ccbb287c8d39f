/*
 * Drives both scenes from one eased value, so their scales always add up to 1.001: as one gives up
 * size the other gains it.
 */
#include "engine/transitions/TransitionShrinkGrow.h"

#include "engine/transitions/TransitionEasing.h"

namespace engine {

namespace {
constexpr float kTiny = 0.001f;
}

TransitionShrinkGrow* TransitionShrinkGrow::create(float duration, Scene* inScene) {
    return createTransition<TransitionShrinkGrow>(duration, inScene);
}

void TransitionShrinkGrow::onTransitionStart() {
    // These off-centre anchors hold only for the run; finish() puts both back to the middle.
    getInScene()->setAnchorPoint(Point(2.0f / 3.0f, 0.5f));
    getOutScene()->setAnchorPoint(Point(1.0f / 3.0f, 0.5f));
}

void TransitionShrinkGrow::onProgress(float t) {
    const float e = transition_easing::easeOut(t, 2.0f);
    getInScene()->setScale(kTiny + (1.0f - kTiny) * e);
    getOutScene()->setScale(1.0f - (1.0f - kTiny) * e);
}

} // namespace engine
