/*
 * Removes the tiles of the captured outgoing scene one after another in a shuffled order,
 * uncovering the incoming scene drawn first. The order is made once at the start and only read
 * while drawing; both steps derive the grid from the window size, so that size must not change
 * during the run.
 */
#include "engine/transitions/TransitionTurnOffTiles.h"

#include "engine/render/RenderTexture.h"
#include "engine/transitions/TileGrid.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace engine {

namespace {
// A fixed seed repeats the same order on every run.
constexpr unsigned kShuffleSeed = 0x7117e5u;
}

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float duration, Scene* inScene) {
    return createTransition<TransitionTurnOffTiles>(duration, inScene);
}

TransitionTurnOffTiles::~TransitionTurnOffTiles() = default;

void TransitionTurnOffTiles::onTransitionStart() {
    const TileGrid grid = TileGrid::forArea(winSize());
    m_order.resize(static_cast<size_t>(grid.count()));
    std::iota(m_order.begin(), m_order.end(), 0);
    std::mt19937 rng(kShuffleSeed);
    std::shuffle(m_order.begin(), m_order.end(), rng);
}

void TransitionTurnOffTiles::drawScenes(Renderer* renderer, const AffineTransform& world) {
    RenderTexture* out = captureScene(getOutScene());
    getInScene()->visit(renderer, world);
    const TileGrid grid = TileGrid::forArea(winSize());
    if (!out) {
        if (getProgress() < 0.5f) getOutScene()->visit(renderer, world);
        return;
    }
    // Rounds down: of 100 tiles, progress 0.25 turns off the first 25 entries of the order, and
    // progress 1 all of them.
    const auto off = static_cast<size_t>(getProgress() * static_cast<float>(m_order.size()));
    std::vector<bool> lit(m_order.size(), true);
    for (size_t i = 0; i < off && i < m_order.size(); ++i)
        lit[static_cast<size_t>(m_order[i])] = false;
    for (int row = 0; row < grid.rows(); ++row)
        for (int col = 0; col < grid.cols(); ++col)
            if (lit[static_cast<size_t>(row * grid.cols() + col)])
                grid.drawTile(renderer, out->getTexture(), world, col, row);
}

} // namespace engine
