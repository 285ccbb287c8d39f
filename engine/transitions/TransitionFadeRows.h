#pragma once

#include "engine/transitions/TransitionTileFade.h"

namespace engine {

// The outgoing scene's rows of tiles flatten away one after another, the front moving up or down,
// uncovering the incoming scene.
class TransitionFadeRows : public TransitionTileFade {
  public:
    enum class Toward { Up, Down };

    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionFadeRows* create(float duration, Scene* inScene, Toward toward);
    explicit TransitionFadeRows(Toward toward) : m_toward(toward) {}

    Toward getToward() const { return m_toward; }
    // Height left of row `row` of `rows` at progress t: 0 gone, 1 whole.
    static float rowScale(Toward toward, int row, int rows, float t);

  protected:
    Size tileScales(const TileGrid& grid, int col, int row, float t) const override;

  private:
    Toward m_toward;
};

} // namespace engine
