/*
 * Collects one frame's lines, filled quads and text boxes in three lists, which the painter reads
 * back and draws. Outlines, circles and crosses all come down to line(): a circle becomes a
 * polygon, outline() turns the polygon into edges, and a cross is two lines. Entries stay in the
 * order they were added until clear() empties the lists.
 */
#include "hosts/desktop/OverlayPicture.h"

#include <cmath>

using namespace engine;

namespace {
// Enough for a circle to look round at the sizes the inspector draws.
constexpr int kCircleSegments = 24;
} // namespace

std::string OverlayPicture::Text::joined() const {
    std::string all;
    for (const Span& span : spans)
        all += span.text;
    return all;
}

void OverlayPicture::line(Point from, Point to, Color4B colour, float width) {
    m_lines.push_back({from, to, colour, width});
}

void OverlayPicture::outline(const std::vector<Point>& polygon, Color4B colour, float width) {
    if (polygon.size() < 2) return;
    // The modulo joins the last corner back to the first: four corners give the edges 0-1, 1-2,
    // 2-3 and 3-0.
    for (size_t i = 0; i < polygon.size(); ++i)
        line(polygon[i], polygon[(i + 1) % polygon.size()], colour, width);
}

void OverlayPicture::fill(const Point (&corners)[4], Color4B colour) {
    Fill f;
    for (int i = 0; i < 4; ++i)
        f.corners[i] = corners[i];
    f.colour = colour;
    m_fills.push_back(f);
}

void OverlayPicture::circle(Point centre, float radius, Color4B colour, float width) {
    std::vector<Point> points;
    points.reserve(kCircleSegments);
    for (int i = 0; i < kCircleSegments; ++i) {
        // Each step is 15 degrees, so point 6 lies straight above the centre.
        const double a = 2 * M_PI * i / kCircleSegments;
        points.emplace_back(centre.x + radius * float(std::cos(a)), centre.y + radius * float(std::sin(a)));
    }
    outline(points, colour, width);
}

void OverlayPicture::cross(Point centre, float size, Color4B colour, float width) {
    const float h = size / 2;
    line(Point(centre.x - h, centre.y), Point(centre.x + h, centre.y), colour, width);
    line(Point(centre.x, centre.y - h), Point(centre.x, centre.y + h), colour, width);
}

// The reference points into m_texts, so it holds only until the next text() or clear(); set the
// ground's opacity before adding another box.
OverlayPicture::Text& OverlayPicture::text(std::vector<Span> spans, Point at, Corner corner) {
    Text t;
    t.spans = std::move(spans);
    t.at = at;
    t.corner = corner;
    m_texts.push_back(std::move(t));
    return m_texts.back();
}

OverlayPicture::Text& OverlayPicture::text(const std::string& text, Color4B colour, Point at, Corner corner) {
    return this->text(std::vector<Span>{{text, colour}}, at, corner);
}

void OverlayPicture::clear() {
    m_lines.clear();
    m_fills.clear();
    m_texts.clear();
}
