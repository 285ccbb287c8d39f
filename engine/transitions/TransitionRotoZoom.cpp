/*
 * Gives each scene one half of the progress, scale and rotation sharing the same segment so that
 * they end together. While the first half runs, the incoming scene waits at its tiny starting
 * scale.
 */
#include "engine/transitions/TransitionRotoZoom.h"

#include "engine/transitions/TransitionEasing.h"

namespace engine {

namespace {
// Keeps both scales above zero at either end of the run.
constexpr float kTiny = 0.001f;
constexpr float kTurns = 720.0f;
} // namespace

TransitionRotoZoom* TransitionRotoZoom::create(float duration, Scene* inScene) {
    return createTransition<TransitionRotoZoom>(duration, inScene);
}

void TransitionRotoZoom::onTransitionStart() {
    getInScene()->setAnchorPoint(Point(0.5f, 0.5f));
    getOutScene()->setAnchorPoint(Point(0.5f, 0.5f));
}

void TransitionRotoZoom::onProgress(float t) {
    using transition_easing::segment;
    const float out = segment(t, 0.0f, 0.5f);
    const float in = segment(t, 0.5f, 1.0f);
    getOutScene()->setScale(1.0f - (1.0f - kTiny) * out);
    getOutScene()->setRotation(kTurns * out);
    getInScene()->setScale(kTiny + (1.0f - kTiny) * in);
    getInScene()->setRotation(-kTurns * in);
}

} // namespace engine
