/*
 * Draws a video control strip from plain quads and a triangle, and tells which part of it a point
 * hits. Drawing and hit testing take their measures from the content size through the same
 * barStart() and barEnd(), so a touch on the bar maps to the fraction drawn there. The state is
 * only what setState() last gave; nothing here changes it on a touch.
 */
#include "hosts/desktop/VideoControls.h"

#include "engine/render/Renderer.h"

#include <algorithm>

using namespace engine;

namespace {

const Color4B kStrip(0, 0, 0, 150);
const Color4B kIcon(255, 255, 255, 235);
const Color4B kTrack(255, 255, 255, 80);
const Color4B kFilled(255, 255, 255, 235);

} // namespace

VideoControls* VideoControls::create(float width, float height) {
    auto* controls = new VideoControls();
    controls->setContentSize(Size(width, height));
    controls->autorelease();
    return controls;
}

void VideoControls::setState(bool playing, double fraction) {
    m_playing = playing;
    m_fraction = std::clamp(fraction, 0.0, 1.0);
}

// The button is the strip's height wide; the bar runs from beside it to a margin from the end.
float VideoControls::barStart() const {
    // A strip 400 wide and 40 high has its bar from 50 to 384.
    const float h = getContentSize().height;
    return h * 1.25f;
}

float VideoControls::barEnd() const {
    const Size& size = getContentSize();
    // On a very narrow strip the end falls back to the start, giving an empty bar rather than a
    // reversed one.
    return std::max(barStart(), size.width - size.height * 0.4f);
}

VideoControls::Part VideoControls::partAt(const Point& local) const {
    const Size& size = getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return Part::None;
    // The gap between button and bar counts as bar, and fractionAt() clamps it to 0.
    return local.x < size.height ? Part::Button : Part::Bar;
}

double VideoControls::fractionAt(const Point& local) const {
    const float start = barStart(), end = barEnd();
    // An empty bar would divide by zero below.
    if (end <= start) return 0;
    // On the 400 by 40 strip, x = 217 gives 167 / 334 = 0.5.
    return std::clamp(double(local.x - start) / double(end - start), 0.0, 1.0);
}

void VideoControls::quad(Renderer* renderer, const AffineTransform& toWorld, float x0, float y0, float x1,
                         float y1, const Color4B& colour) const {
    // The corners go row by row, not around the outline. Each is transformed by itself, so a
    // rotated or scaled node draws correctly.
    const Point corners[4] = {toWorld.apply(Point(x0, y0)), toWorld.apply(Point(x1, y0)),
                              toWorld.apply(Point(x0, y1)), toWorld.apply(Point(x1, y1))};
    const Color4B colours[4] = {colour, colour, colour, colour};
    renderer->addColorQuad(BlendFunc::alphaNonPremultiplied(), corners, colours);
}

void VideoControls::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    const float h = size.height;
    // The strip goes first, as the icon and the bar are drawn over it.
    quad(renderer, nodeToWorld, 0, 0, size.width, h, kStrip);
    if (m_playing) {
        // Pause: two upright bars.
        quad(renderer, nodeToWorld, h * 0.32f, h * 0.25f, h * 0.44f, h * 0.75f, kIcon);
        quad(renderer, nodeToWorld, h * 0.56f, h * 0.25f, h * 0.68f, h * 0.75f, kIcon);
    } else {
        // Play: a triangle pointing right.
        const Point points[3] = {{h * 0.34f, h * 0.24f}, {h * 0.34f, h * 0.76f}, {h * 0.74f, h * 0.5f}};
        V2F_C4B_T2F vertices[3];
        for (int i = 0; i < 3; ++i) {
            const Point world = nodeToWorld.apply(points[i]);
            vertices[i].x = world.x;
            vertices[i].y = world.y;
            vertices[i].color = kIcon;
        }
        const uint16_t indices[3] = {0, 1, 2};
        renderer->addTriangles(nullptr, BlendFunc::alphaNonPremultiplied(), vertices, 3, indices, 3);
    }
    // At a height of 40 the bar is 5.6 thick and centred, from 17.2 to 22.8; low strips keep at
    // least 2.
    const float thickness = std::max(2.0f, h * 0.14f);
    const float y0 = (h - thickness) / 2, y1 = y0 + thickness;
    const float start = barStart(), end = barEnd();
    quad(renderer, nodeToWorld, start, y0, end, y1, kTrack);
    // Drawn over the track, from the same start, so the unfilled rest of the track stays visible.
    quad(renderer, nodeToWorld, start, y0, start + float(m_fraction) * (end - start), y1, kFilled);
}
