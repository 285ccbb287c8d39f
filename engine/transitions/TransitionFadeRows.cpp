/*
 * Gives each tile full width and a height that depends on its row alone, so whole rows flatten
 * together; frontScale() works out that height from the row's place among all rows.
 */
#include "engine/transitions/TransitionFadeRows.h"

#include "engine/transitions/TileGrid.h"

namespace engine {

TransitionFadeRows* TransitionFadeRows::create(float duration, Scene* inScene, Toward toward) {
    return createTransition<TransitionFadeRows>(duration, inScene, toward);
}

float TransitionFadeRows::rowScale(Toward toward, int row, int rows, float t) {
    return frontScale(static_cast<float>(row), static_cast<float>(rows), toward == Toward::Up, t);
}

Size TransitionFadeRows::tileScales(const TileGrid& grid, int, int row, float t) const {
    return Size(1, rowScale(m_toward, row, grid.rows(), t));
}

} // namespace engine
