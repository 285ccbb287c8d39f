#pragma once

#include "engine/base/Types.h"

#include <cstdint>

namespace engine {

class Renderer;
class Texture2D;

// Draws a window-sized texture (a captured scene) as a grid of tiles that can each be hidden,
// shrunk about their centre, moved or faded. All tiles share one texture, so they batch into one
// draw call.
class TileGrid {
  public:
    // cols / rows are clamped to at least 1.
    TileGrid(int cols, int rows, const Size& area);

    // The usual grid of the tile effects: 12 rows, columns in proportion to the area's aspect.
    static TileGrid forArea(const Size& area);

    int cols() const { return m_cols; }
    int rows() const { return m_rows; }
    int count() const { return m_cols * m_rows; }
    Size tileSize() const { return {m_area.width / m_cols, m_area.height / m_rows}; }

    // Tile (col, row), row 0 at the bottom; scale 1 is the whole tile, 0 draws nothing.
    void drawTile(Renderer* renderer, Texture2D* texture, const AffineTransform& world, int col, int row,
                  float scaleX = 1, float scaleY = 1, const Point& offset = Point(),
                  uint8_t opacity = 255) const;
    // The texture as one quad over the whole area.
    static void drawWhole(Renderer* renderer, Texture2D* texture, const AffineTransform& world,
                          const Size& area, uint8_t opacity = 255);

  private:
    int m_cols;
    int m_rows;
    Size m_area;
};

} // namespace engine
