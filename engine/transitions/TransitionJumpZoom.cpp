/*
 * Splits the progress into four equal quarters: the outgoing scene shrinks, then jumps away; the
 * incoming one jumps in, then grows. Scales and positions are recomputed from t on every call, so
 * nothing carries over between frames. Centred anchors, set once at the start, make both scenes
 * scale about their middle.
 */
#include "engine/transitions/TransitionJumpZoom.h"

#include "engine/transitions/TransitionEasing.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kHalf = 0.5f;
constexpr int kJumps = 2;

// Height of a run of parabolic hops at progress t (0 at every landing).
float hop(float t, float height) {
    // With two jumps, t = 0.25 gives frac 0.5 and the full height; t = 0.5 gives frac 0, a
    // landing.
    const float frac = std::fmod(t * kJumps, 1.0f);
    return height * 4 * frac * (1 - frac);
}

} // namespace

TransitionJumpZoom* TransitionJumpZoom::create(float duration, Scene* inScene) {
    return createTransition<TransitionJumpZoom>(duration, inScene);
}

void TransitionJumpZoom::onTransitionStart() {
    getInScene()->setAnchorPoint(Point(0.5f, 0.5f));
    getOutScene()->setAnchorPoint(Point(0.5f, 0.5f));
}

void TransitionJumpZoom::onProgress(float t) {
    using transition_easing::segment;
    const float w = winSize().width;
    const float height = w / 4;

    const float outShrink = segment(t, 0.0f, 0.25f);
    const float outJump = segment(t, 0.25f, 0.5f);
    getOutScene()->setScale(1.0f - (1.0f - kHalf) * outShrink);
    getOutScene()->setPosition(Point(-w * outJump, outJump < 1 ? hop(outJump, height) : 0));

    const float inJump = segment(t, 0.5f, 0.75f);
    const float inGrow = segment(t, 0.75f, 1.0f);
    getInScene()->setScale(kHalf + (1.0f - kHalf) * inGrow);
    getInScene()->setPosition(Point(w * (1.0f - inJump), inJump < 1 ? hop(inJump, height) : 0));
}

} // namespace engine
