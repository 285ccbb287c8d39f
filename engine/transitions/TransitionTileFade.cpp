/*
 * Lays the captured outgoing scene over the incoming one as a grid of tiles, each shrunk by the
 * scales a subclass returns for the current progress. Subclasses can build those scales on the
 * shared front formula here.
 */
#include "engine/transitions/TransitionTileFade.h"

#include "engine/transitions/TileGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Sharpness of the moving front: tiles well behind it are gone, tiles ahead untouched.
constexpr float kFrontPower = 6;
} // namespace

TransitionTileFade::~TransitionTileFade() = default;

// Forwards with span 10 and t = 0.5 the front is at 5: a tile at 4 keeps 0.8^6, about 0.26, while
// tiles from 5 on exceed 1 and are clamped to whole. The zero checks avoid dividing by zero.
float TransitionTileFade::frontScale(float pos, float span, bool forward, float t) {
    float f;
    if (forward) {
        const float front = span * t;
        f = front == 0 ? 1.0f : std::pow(pos / front, kFrontPower);
    } else {
        const float front = span * (1.0f - t);
        f = pos == 0 ? 1.0f : std::pow(front / pos, kFrontPower);
    }
    return std::clamp(f, 0.0f, 1.0f);
}

void TransitionTileFade::drawScenes(Renderer* renderer, const AffineTransform& world) {
    RenderTexture* out = captureScene(getOutScene());
    getInScene()->visit(renderer, world);
    if (!out) {
        if (getProgress() < 0.5f) getOutScene()->visit(renderer, world);
        return;
    }
    const TileGrid grid = TileGrid::forArea(winSize());
    for (int row = 0; row < grid.rows(); ++row)
        for (int col = 0; col < grid.cols(); ++col) {
            const Size scale = tileScales(grid, col, row, getProgress());
            grid.drawTile(renderer, out->getTexture(), world, col, row, scale.width, scale.height);
        }
}

} // namespace engine
