#include "hosts/desktop/OverlayPainter.h"

#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LabelTTF.h"
#include "hosts/desktop/OverlayPicture.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// Plain colours are not premultiplied.
constexpr BlendFunc kBlend = BlendFunc::alphaNonPremultiplied();

void paintFill(Renderer* renderer, const Point (&c)[4], Color4B colour) {
    // The renderer's corner order: bottom-left, bottom-right, top-left, top-right of a quad whose
    // corners run c0, c1, c2, c3 around it.
    const Point corners[4] = {c[0], c[1], c[3], c[2]};
    const Color4B colours[4] = {colour, colour, colour, colour};
    renderer->addColorQuad(kBlend, corners, colours);
}

void paintLine(Renderer* renderer, const OverlayPicture::Line& line) {
    const float dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0 || line.width <= 0) return;
    // Square ends half a width long close the corners of outlines.
    const float ux = dx / length * line.width / 2, uy = dy / length * line.width / 2;
    const Point a(line.from.x - ux, line.from.y - uy), b(line.to.x + ux, line.to.y + uy);
    const Point around[4] = {Point(a.x + uy, a.y - ux), Point(b.x + uy, b.y - ux), Point(b.x - uy, b.y + ux),
                             Point(a.x - uy, a.y + ux)};
    paintFill(renderer, around, line.colour);
}

// Boxes that share more than an edge.
bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

} // namespace

OverlayPainter::OverlayPainter() = default;
OverlayPainter::~OverlayPainter() = default;

LabelTTF* OverlayPainter::labelFor(const std::string& text) {
    auto found = m_labels.find(text);
    if (found == m_labels.end()) {
        LabelTTF* label = LabelTTF::create(text, LabelTTF::kFallbackFontPath, kFontSize);
        if (!label) return nullptr;
        label->setAnchorPoint(Point(0, 0.5f));
        found = m_labels.emplace(text, CachedLabel{label, 0}).first;
    }
    found->second.lastFrame = m_frame;
    return found->second.label.get();
}

OverlayPainter::PlacedText OverlayPainter::place(const OverlayPicture::Text& text, const Rect& area,
                                                 const std::vector<PlacedText>& placed, bool slides) {
    PlacedText out{&text, {}, Rect()};
    float width = 2 * kTextPadding;
    for (const OverlayPicture::Span& span : text.spans) {
        LabelTTF* label = span.text.empty() ? nullptr : labelFor(span.text);
        out.labels.push_back(label);
        if (label) width += label->getContentSize().width;
    }
    const float height = OverlayPicture::kTextHeight;
    float x = text.at.x, y = text.at.y;
    if (text.corner == OverlayPicture::Corner::TopRight) x -= width;
    if (text.corner != OverlayPicture::Corner::BottomLeft) y -= height;
    // Inside the window, on whole points so that the letters stay sharp.
    const float left = area.origin.x, bottom = area.origin.y;
    auto inside = [&](float wantedY) {
        return Rect(
            std::round(std::clamp(x, left, std::max(left, left + area.size.width - width))),
            std::round(std::clamp(wantedY, bottom, std::max(bottom, bottom + area.size.height - height))),
            width, height);
    };
    out.box = inside(y);
    auto covers = [&](const Rect& box) {
        return std::any_of(placed.begin(), placed.end(),
                           [&](const PlacedText& other) { return overlap(other.box, box); });
    };
    for (int slide = 1; slides && slide <= kMostSlides && covers(out.box); ++slide) {
        const Rect lower = inside(y - slide * height);
        if (lower.origin.y == out.box.origin.y) break; // at the bottom of the window
        out.box = lower;
    }
    return out;
}

void OverlayPainter::paintText(Renderer* renderer, const PlacedText& placed) {
    const Rect& box = placed.box;
    const float x = box.origin.x, y = box.origin.y, width = box.size.width, height = box.size.height;
    const Point ground[4] = {Point(x, y), Point(x + width, y), Point(x + width, y + height),
                             Point(x, y + height)};
    paintFill(renderer, ground, Color4B(0, 0, 0, placed.text->groundAlpha));
    float penX = x + kTextPadding;
    for (size_t i = 0; i < placed.labels.size(); ++i) {
        LabelTTF* label = placed.labels[i];
        if (!label) continue;
        const Color4B c = placed.text->spans[i].colour;
        label->setColor(Color3B(c.r, c.g, c.b));
        label->setOpacity(c.a);
        label->setPosition(Point(penX, std::round(y + height / 2)));
        label->visit(renderer, AffineTransform::identity());
        penX += label->getContentSize().width;
    }
}

void OverlayPainter::paint(const OverlayPicture& picture, Renderer* renderer, const Rect& area) {
    if (!renderer) return;
    ++m_frame;
    for (const OverlayPicture::Fill& fill : picture.fills())
        paintFill(renderer, fill.corners, fill.colour);
    for (const OverlayPicture::Line& line : picture.lines())
        paintLine(renderer, line);

    // The panel's lines stand where they are asked to; a label that would cover a text already
    // placed slides down line by line (into its object) until it is clear.
    std::vector<PlacedText> placed;
    for (const bool fixedPass : {true, false})
        for (const OverlayPicture::Text& text : picture.texts())
            if ((text.corner != OverlayPicture::Corner::BottomLeft) == fixedPass)
                placed.push_back(place(text, area, placed, !fixedPass));
    for (const PlacedText& text : placed)
        paintText(renderer, text);
    renderer->flush();
    dropUnused();
}

void OverlayPainter::dropUnused() {
    // A text no frame showed for a while (a trigger offer that faded) lets go of its texture.
    constexpr unsigned kKeepFrames = 120;
    for (auto it = m_labels.begin(); it != m_labels.end();)
        it = m_frame - it->second.lastFrame > kKeepFrames ? m_labels.erase(it) : std::next(it);
}

void OverlayPainter::forgetTexts() {
    m_labels.clear();
}
