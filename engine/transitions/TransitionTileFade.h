#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

class TileGrid;

// The outgoing scene, captured and cut into tiles, shrinks away tile by tile behind a moving front,
// uncovering the incoming scene. Subclasses say how much of each tile is left.
class TransitionTileFade : public TransitionScene {
  public:
    TransitionTileFade() { setInSceneOnTop(false); }
    ~TransitionTileFade() override;

    // What is left at progress t of a tile at `pos` along a front that crosses `span` tiles: 0 gone,
    // 1 whole. `forward` sweeps from pos 0 on; otherwise the front comes back from `span`.
    static float frontScale(float pos, float span, bool forward, float t);

  protected:
    void drawScenes(Renderer* renderer, const AffineTransform& world) override;
    // The width and height left of tile (col, row) of `grid` at progress t.
    virtual Size tileScales(const TileGrid& grid, int col, int row, float t) const = 0;
};

} // namespace engine
