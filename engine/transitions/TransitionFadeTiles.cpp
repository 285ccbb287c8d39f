/*
 * Shrinks tiles diagonal by diagonal, using col + row as the place along the front.
 */
#include "engine/transitions/TransitionFadeTiles.h"

#include "engine/transitions/TileGrid.h"

namespace engine {

TransitionFadeTiles* TransitionFadeTiles::create(float duration, Scene* inScene, Toward toward) {
    return createTransition<TransitionFadeTiles>(duration, inScene, toward);
}

float TransitionFadeTiles::tileScale(Toward toward, int col, int row, int cols, int rows, float t) {
    // Tiles (3, 1) and (1, 3) both give 4, so they shrink together.
    return frontScale(static_cast<float>(col + row), static_cast<float>(cols + rows),
                      toward == Toward::TopRight, t);
}

Size TransitionFadeTiles::tileScales(const TileGrid& grid, int col, int row, float t) const {
    const float f = tileScale(m_toward, col, row, grid.cols(), grid.rows(), t);
    // One factor for both sides keeps the tile's proportions.
    return Size(f, f);
}

} // namespace engine
