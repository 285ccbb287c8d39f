#pragma once

#include "engine/transitions/TransitionTileFade.h"

namespace engine {

// The outgoing scene breaks into tiles that shrink away in a diagonal front sweeping toward one
// corner, uncovering the incoming scene.
class TransitionFadeTiles : public TransitionTileFade {
  public:
    enum class Toward { TopRight, BottomLeft };

    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionFadeTiles* create(float duration, Scene* inScene, Toward toward);
    explicit TransitionFadeTiles(Toward toward) : m_toward(toward) {}

    Toward getToward() const { return m_toward; }
    // How much of tile (col, row) of a cols x rows grid is left at progress t: 0 gone, 1 whole.
    static float tileScale(Toward toward, int col, int row, int cols, int rows, float t);

  protected:
    Size tileScales(const TileGrid& grid, int col, int row, float t) const override;

  private:
    Toward m_toward;
};

} // namespace engine
