#include "engine/transitions/TransitionFadeTiles.h"

#include "engine/render/RenderTexture.h"
#include "engine/transitions/TileGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Sharpness of the sweeping front: tiles well behind it are gone, tiles ahead untouched.
constexpr float kFrontPower = 6;
} // namespace

TransitionFadeTiles* TransitionFadeTiles::create(float duration, Scene* inScene, Toward toward) {
    return createTransition<TransitionFadeTiles>(duration, inScene, toward);
}

TransitionFadeTiles::~TransitionFadeTiles() = default;

float TransitionFadeTiles::tileScale(Toward toward, int col, int row, int cols, int rows, float t) {
    const float pos = static_cast<float>(col + row);
    float f;
    if (toward == Toward::TopRight) {
        const float front = static_cast<float>(cols + rows) * t;
        f = front == 0 ? 1.0f : std::pow(pos / front, kFrontPower);
    } else {
        const float front = static_cast<float>(cols + rows) * (1.0f - t);
        f = pos == 0 ? 1.0f : std::pow(front / pos, kFrontPower);
    }
    return std::clamp(f, 0.0f, 1.0f);
}

void TransitionFadeTiles::drawScenes(Renderer* renderer, const AffineTransform& world) {
    RenderTexture* out = captureScene(getOutScene(), m_outTexture);
    getInScene()->visit(renderer, world);
    if (!out) {
        if (getProgress() < 0.5f) getOutScene()->visit(renderer, world);
        return;
    }
    const TileGrid grid = TileGrid::forArea(winSize());
    for (int row = 0; row < grid.rows(); ++row)
        for (int col = 0; col < grid.cols(); ++col) {
            const float f = tileScale(m_toward, col, row, grid.cols(), grid.rows(), getProgress());
            grid.drawTile(renderer, out->getTexture(), world, col, row, f, f);
        }
}

} // namespace engine
