/*
 * Bends a flat grid of page points around a cylinder whose axis crosses the page at a slant, and
 * darkens the bent part. update() works out each vertex from its flat grid place, not from the
 * last result, so curl values may come in any order; it then rebuilds the triangle order from the
 * new heights. draw() only transforms and tints the stored vertices, so it shows the curl of the
 * latest update().
 */
#include "engine/transitions/PageCurlMesh.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// The fold runs from the bottom-right corner up and to the left, a little off the vertical.
const Point kFoldNormal = [] {
    // Scaled to unit length, about (0.94, -0.33), so that dot() with it gives true distances in
    // page units.
    const float x = 1.0f, y = -0.35f;
    const float len = std::sqrt(x * x + y * y);
    return Point(x / len, y / len);
}();

float dot(const Point& a, const Point& b) {
    return a.x * b.x + a.y * b.y;
}

} // namespace

PageCurlMesh::PageCurlMesh(const Size& page, int cols, int rows)
    : m_page(page), m_cols(std::max(1, cols)), m_rows(std::max(1, rows)) {
    // The grid size stays fixed, so the vertices are sized once; update(0) fills them and the
    // indices, so a new mesh can be drawn at once.
    m_vertices.resize(static_cast<size_t>((m_cols + 1) * (m_rows + 1)));
    update(0);
}

void PageCurlMesh::update(float curl) {
    const float w = m_page.width, h = m_page.height;
    const float radius = std::max(1.0f, std::min(w, h) / 8);
    const Point n = kFoldNormal;
    // Extent of the page along the fold normal.
    float sMin = 1e30f, sMax = -1e30f;
    for (const Point& c : {Point(0, 0), Point(w, 0), Point(0, h), Point(w, h)}) {
        sMin = std::min(sMin, dot(c, n));
        sMax = std::max(sMax, dot(c, n));
    }
    // The axis starts at the far corner (nothing lifted) and ends where even the roll is past the
    // page's other side.
    const float axisEnd = sMin - 2.5f * radius;
    // For an 800 x 600 page the radius is 75 and the extent -198 to 755, so the axis moves from
    // 755 to -386 and stands near 185 at curl 0.5.
    const float axis = sMax + (axisEnd - sMax) * std::clamp(curl, 0.0f, 1.0f);
    const Point centre(w / 2, h / 2);
    const float eye = 2.5f * std::max(w, h);

    for (int j = 0; j <= m_rows; ++j)
        for (int i = 0; i <= m_cols; ++i) {
            const Point p(w * i / m_cols, h * j / m_rows);
            const float d = dot(p, n) - axis;
            float along = d, z = 0, shade = 1;
            if (d > 0) {
                // Length along the paper is kept: a point d past the axis turns by d / radius, up
                // to half a turn. Beyond that it lies flat at height 2 * radius and runs back over
                // the page: with radius 75, d = 300 gives along = -64 and z = 150.
                const float theta = std::min(d / radius, kPi);
                along = radius * std::sin(theta);
                z = radius * (1 - std::cos(theta));
                if (d > kPi * radius) along = -(d - kPi * radius);
                // Facing the viewer the page darkens as it turns away; past the top of the roll the
                // back shows, lit a little less.
                const float facing = std::cos(theta);
                // The front goes from 1 down to 0.65 when upright; the back starts at 0.55 and
                // reaches 0.8 lying flat.
                shade = facing >= 0 ? 0.65f + 0.35f * facing : 0.55f + 0.25f * -facing;
            }
            const Point flat = p + n * (along - d);
            // Higher points spread out from the page centre: on the 800 x 600 page eye is 2000, so
            // z = 150 scales by about 1.08.
            const float k = eye / (eye - z);
            Vertex& v = m_vertices[static_cast<size_t>(j * (m_cols + 1) + i)];
            v.position = centre + (flat - centre) * k;
            v.texCoord = Point(static_cast<float>(i) / m_cols, static_cast<float>(j) / m_rows);
            v.height = z;
            v.shade = static_cast<uint8_t>(std::lround(255 * shade));
        }

    struct Cell {
        float height;
        int i, j;
    };
    std::vector<Cell> cells;
    cells.reserve(static_cast<size_t>(m_cols * m_rows));
    auto at = [&](int i, int j) { return static_cast<size_t>(j * (m_cols + 1) + i); };
    for (int j = 0; j < m_rows; ++j)
        for (int i = 0; i < m_cols; ++i) {
            const float hsum = m_vertices[at(i, j)].height + m_vertices[at(i + 1, j)].height +
                               m_vertices[at(i, j + 1)].height + m_vertices[at(i + 1, j + 1)].height;
            cells.push_back({hsum, i, j});
        }
    // Stable, so cells of equal height, such as those of the flat part, keep their row order.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.height < b.height; });
    m_indices.clear();
    for (const Cell& c : cells) {
        const auto bl = static_cast<uint16_t>(at(c.i, c.j)), br = static_cast<uint16_t>(at(c.i + 1, c.j));
        const auto tl = static_cast<uint16_t>(at(c.i, c.j + 1)),
                   tr = static_cast<uint16_t>(at(c.i + 1, c.j + 1));
        // Both triangles wind the same way and share the br-tl diagonal.
        m_indices.insert(m_indices.end(), {bl, br, tl, br, tr, tl});
    }
}

void PageCurlMesh::draw(Renderer* renderer, Texture2D* texture, const AffineTransform& world) const {
    if (!texture) return;
    std::vector<V2F_C4B_T2F> out(m_vertices.size());
    for (size_t k = 0; k < m_vertices.size(); ++k) {
        const Vertex& v = m_vertices[k];
        const Point p = world.apply(v.position);
        out[k].x = p.x;
        out[k].y = p.y;
        out[k].color = Color4B(v.shade, v.shade, v.shade, 255);
        out[k].u = v.texCoord.x * texture->getMaxS();
        out[k].v = v.texCoord.y * texture->getMaxT();
    }
    renderer->addTriangles(texture, BlendFunc::premultiplied(), out.data(), out.size(), m_indices.data(),
                           m_indices.size());
}

} // namespace engine
