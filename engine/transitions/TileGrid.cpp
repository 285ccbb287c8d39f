/*
 * Cuts an area into equal tiles and draws each as a quad showing its own part of one texture. The
 * grid keeps only its counts and area, so the caller passes scale, offset and opacity anew for
 * each tile it draws. Both drawTile() and drawWhole() end in emitQuad(), which applies the world
 * transform on the CPU and hands the renderer finished corners.
 */
#include "engine/transitions/TileGrid.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kRows = 12;

// Corners in the renderer's order: bottom-left, bottom-right, top-left, top-right.
void emitQuad(Renderer* renderer, Texture2D* texture, const AffineTransform& world, const Rect& area,
              const Rect& uv, uint8_t opacity) {
    // Captured scenes hold premultiplied colours, so fading scales all four channels.
    const Color4B c(opacity, opacity, opacity, opacity);
    // `pos` and `tex` must list their corners in the same order, or the picture would be flipped
    // or twisted.
    const Point pos[4] = {{area.getMinX(), area.getMinY()},
                          {area.getMaxX(), area.getMinY()},
                          {area.getMinX(), area.getMaxY()},
                          {area.getMaxX(), area.getMaxY()}};
    const Point tex[4] = {{uv.getMinX(), uv.getMinY()},
                          {uv.getMaxX(), uv.getMinY()},
                          {uv.getMinX(), uv.getMaxY()},
                          {uv.getMaxX(), uv.getMaxY()}};
    V2F_C4B_T2F quad[4];
    for (int i = 0; i < 4; ++i) {
        const Point p = world.apply(pos[i]);
        quad[i].x = p.x;
        quad[i].y = p.y;
        quad[i].color = c;
        quad[i].u = tex[i].x;
        quad[i].v = tex[i].y;
    }
    renderer->addQuad(texture, BlendFunc::premultiplied(), quad);
}

} // namespace

TileGrid::TileGrid(int cols, int rows, const Size& area)
    : m_cols(std::max(1, cols)), m_rows(std::max(1, rows)), m_area(area) {}

TileGrid TileGrid::forArea(const Size& area) {
    const float aspect = area.height > 0 ? area.width / area.height : 1.0f;
    // The cast drops the fraction: 960 x 640 gives 12 * 1.5 = 18 columns. An area so narrow that
    // this comes to 0 still gets one column from the constructor.
    return TileGrid(static_cast<int>(kRows * aspect), kRows, area);
}

void TileGrid::drawTile(Renderer* renderer, Texture2D* texture, const AffineTransform& world, int col,
                        int row, float scaleX, float scaleY, const Point& offset, uint8_t opacity) const {
    if (!texture || scaleX <= 0 || scaleY <= 0 || opacity == 0) return;
    const Size step = tileSize();
    const Rect tile(col * step.width, row * step.height, step.width, step.height);
    const float w = step.width * scaleX;
    const float h = step.height * scaleY;
    // Shrinks about the tile's centre: a tile from x = 100 to 150 at scaleX 0.5 is drawn from
    // 112.5 to 137.5. The offset moves the drawn place only, not the part of the picture shown.
    const Rect drawn(tile.getMidX() - w / 2 + offset.x, tile.getMidY() - h / 2 + offset.y, w, h);
    // A shrunk tile still shows all of its picture, only smaller.
    const float su = texture->getMaxS() / m_area.width;
    const float sv = texture->getMaxT() / m_area.height;
    const Rect uv(tile.getMinX() * su, tile.getMinY() * sv, step.width * su, step.height * sv);
    emitQuad(renderer, texture, world, drawn, uv, opacity);
}

void TileGrid::drawWhole(Renderer* renderer, Texture2D* texture, const AffineTransform& world,
                         const Size& area, uint8_t opacity) {
    if (!texture || opacity == 0) return;
    emitQuad(renderer, texture, world, Rect(0, 0, area.width, area.height),
             Rect(0, 0, texture->getMaxS(), texture->getMaxT()), opacity);
}

} // namespace engine
