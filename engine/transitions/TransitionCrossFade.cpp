/*
 * Draws the incoming scene at full strength, then the captured outgoing scene over it, with an
 * opacity that falls as progress grows (191 at progress 0.25).
 */
#include "engine/transitions/TransitionCrossFade.h"

#include "engine/render/RenderTexture.h"
#include "engine/transitions/TileGrid.h"

#include <cmath>

namespace engine {

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* inScene) {
    return createTransition<TransitionCrossFade>(duration, inScene);
}

TransitionCrossFade::~TransitionCrossFade() = default;

void TransitionCrossFade::drawScenes(Renderer* renderer, const AffineTransform& world) {
    RenderTexture* out = captureScene(getOutScene());
    getInScene()->visit(renderer, world);
    const auto opacity = static_cast<uint8_t>(std::lround(255 * (1.0f - getProgress())));
    if (out)
        TileGrid::drawWhole(renderer, out->getTexture(), world, winSize(), opacity);
    else if (getProgress() < 0.5f)
        getOutScene()->visit(renderer, world);
}

} // namespace engine
