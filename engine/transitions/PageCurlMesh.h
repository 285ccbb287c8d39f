#pragma once

#include "engine/base/Types.h"

#include <cstdint>
#include <vector>

namespace engine {

class Renderer;
class Texture2D;

// The bent page of the page turn: a grid over a w x h page rolled around a cylinder. curl 0 is
// the flat page, curl 1 the page rolled completely off the area. Triangles are ordered from the
// lowest to the highest part of the page so that, drawn without depth test, the lifted part
// covers what lies beneath it.
class PageCurlMesh {
  public:
    struct Vertex {
        Point position; // after the perspective divide, page space
        Point texCoord; // 0..1 over the page
        float height;   // above the page plane
        uint8_t shade;  // 255 for the flat front
    };

    PageCurlMesh(const Size& page, int cols, int rows);

    void update(float curl);
    const std::vector<Vertex>& vertices() const { return m_vertices; }
    // Triangles, lowest first.
    const std::vector<uint16_t>& indices() const { return m_indices; }

    void draw(Renderer* renderer, Texture2D* texture, const AffineTransform& world) const;

  private:
    Size m_page;
    int m_cols;
    int m_rows;
    std::vector<Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
};

} // namespace engine
