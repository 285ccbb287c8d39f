#include "engine/transitions/TransitionFadeRows.h"

#include "engine/render/RenderTexture.h"
#include "engine/transitions/TileGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Sharpness of the moving front, as for the tile fades.
constexpr float kFrontPower = 6;
} // namespace

TransitionFadeRows* TransitionFadeRows::create(float duration, Scene* inScene, Toward toward) {
    return createTransition<TransitionFadeRows>(duration, inScene, toward);
}

TransitionFadeRows::~TransitionFadeRows() = default;

float TransitionFadeRows::rowScale(Toward toward, int row, int rows, float t) {
    const float pos = static_cast<float>(row);
    float f;
    if (toward == Toward::Up) {
        const float front = static_cast<float>(rows) * t;
        f = front == 0 ? 1.0f : std::pow(pos / front, kFrontPower);
    } else {
        const float front = static_cast<float>(rows) * (1.0f - t);
        f = pos == 0 ? 1.0f : std::pow(front / pos, kFrontPower);
    }
    return std::clamp(f, 0.0f, 1.0f);
}

void TransitionFadeRows::drawScenes(Renderer* renderer, const AffineTransform& world) {
    RenderTexture* out = captureScene(getOutScene(), m_outTexture);
    getInScene()->visit(renderer, world);
    if (!out) {
        if (getProgress() < 0.5f) getOutScene()->visit(renderer, world);
        return;
    }
    const TileGrid grid = TileGrid::forArea(winSize());
    for (int row = 0; row < grid.rows(); ++row) {
        const float f = rowScale(m_toward, row, grid.rows(), getProgress());
        for (int col = 0; col < grid.cols(); ++col)
            grid.drawTile(renderer, out->getTexture(), world, col, row, 1, f);
    }
}

} // namespace engine
