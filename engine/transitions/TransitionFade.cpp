/*
 * Lays a coloured veil over one scene at a time. onProgress() sets the veil's opacity and stores
 * the progress, from which drawScenes() picks the scene to put under it.
 */
#include "engine/transitions/TransitionFade.h"

#include <algorithm>
#include <cmath>

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* inScene) {
    return create(duration, inScene, Color3B(0, 0, 0));
}

TransitionFade* TransitionFade::create(float duration, Scene* inScene, const Color3B& color) {
    TransitionFade* fade = createTransition<TransitionFade>(duration, inScene);
    // The veil exists only after a successful initWithDuration(), so the colour is set here, on a
    // non-null result.
    if (fade) fade->m_veil->setColor(color);
    return fade;
}

TransitionFade::~TransitionFade() = default;

bool TransitionFade::initWithDuration(float duration, Scene* inScene) {
    if (!TransitionScene::initWithDuration(duration, inScene)) return false;
    const Size win = winSize();
    m_veil = LayerColor::create(Color4B(0, 0, 0, 255), win.width, win.height);
    m_veil->setOpacity(0);
    return true;
}

void TransitionFade::onProgress(float t) {
    m_t = t;
    // Opaque at the midpoint, clear at both ends.
    const float cover = 1.0f - std::fabs(2.0f * t - 1.0f);
    // At t = 0.25 cover is 0.5 and the opacity 128.
    m_veil->setOpacity(static_cast<uint8_t>(std::lround(255 * std::clamp(cover, 0.0f, 1.0f))));
}

void TransitionFade::drawScenes(Renderer* renderer, const AffineTransform& world) {
    // The scenes swap at 0.5, just when the veil is opaque and hides the change.
    Scene* shown = m_t < 0.5f ? getOutScene() : getInScene();
    shown->visit(renderer, world);
    m_veil->visit(renderer, world);
}

} // namespace engine
