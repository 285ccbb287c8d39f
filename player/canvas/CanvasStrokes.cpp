/*
 * Turns the raw points of each touch into smoothed strokes of varying width and draws them as GL
 * triangles or as stamps of a brush sprite. A stroke starts with startNewLineFrom, grows through
 * addPoint and closes with endLineAt; updateTexture then smooths the pending points and hands them
 * to drawLines or brushLines between the target's begin and end. drawLines builds vertices and
 * queues caps; fillLineTriangles sets the GL state, colours the vertices and draws both. Raw
 * points, last edges and caps are kept per touch id, so a stroke drawn over several passes joins
 * up, while the vertex buffers are shared and overwritten.
 */
#include "player/canvas/CanvasStrokes.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

using namespace engine;

namespace {

// Every drawn segment: its solid part (two triangles) and a soft edge on either side (four).
constexpr size_t kVerticesPerSegment = 18;
// A half-disc end: 32 slices of a solid triangle and two feathered ones.
constexpr int kCapSlices = 32;
constexpr size_t kVerticesPerCap = size_t(kCapSlices) * 9;
// Points this close are one point.
constexpr float kSamePoint = 0.0001f;
// Smoothing puts a point every two units of a segment, at least 32 and at most 128 a segment.
constexpr int kFewestSmoothedPoints = 32;
constexpr int kMostSmoothedPoints = 128;
constexpr float kPi = 3.14159265358979323846f;

// A vector of length zero stays zero, so no division by zero puts NaN into the vertices.
Point normalised(Point p) {
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    return length > 0 ? Point(p.x / length, p.y / length) : Point(0, 0);
}

float distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool isEraser(const Color4F& color) {
    return color.a == 0;
}

// The eraser wipes with full strength where the stroke is solid.
Color4F drawingColor(Color4F color) {
    if (isEraser(color)) color.a = 1;
    return color;
}

Color4F faded(Color4F color) {
    color.a = 0;
    return color;
}

Renderer* renderer() {
    return Director::getInstance()->getRenderer();
}

} // namespace

CanvasStrokes::CanvasStrokes() = default;

CanvasStrokes::~CanvasStrokes() = default;

void CanvasStrokes::setBrushDefaults() {
    setBrushSprite(nullptr);
    setBrushColor(Color4F(0, 0, 0, 1));
    setBrushSizeMin(kDefaultSizeMin);
    setBrushSizeMax(kDefaultSizeMax);
}

// --- raw points ----------------------------------------------------------------------------------

float CanvasStrokes::extractSize(int id, Point from, Point to, double seconds) {
    // No time, or time going backwards, would make the speed infinite or not a number.
    if (!(seconds >= kMinimumStep)) seconds = kMinimumStep;
    const auto perSecond = static_cast<float>(1.0 / seconds);
    const Point velocity((to.x - from.x) * perSecond, (to.y - from.y) * perSecond);
    // 1660 points per second gives a width of 10 before clamping.
    float size = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y) / kSpeedPerWidth;
    const float low = m_brushSizeMin;
    // std::clamp needs low <= high, so a minimum above the maximum also becomes the upper bound.
    const float high = std::max(m_brushSizeMin, m_brushSizeMax);
    size = std::clamp(size, low, high);
    std::vector<float>& widths = stroke(id).widths;
    // With a last width of 10 and a new one of 20 the result is 11. The eased value is what gets
    // stored, so a sudden change of speed spreads over many moves.
    if (widths.size() > 1) size = size * 0.1f + widths.back() * 0.9f;
    widths.push_back(size);
    return size;
}

void CanvasStrokes::startNewLineFrom(int id, Point point, float width) {
    Stroke& s = stroke(id);
    // Makes drawLines put a cap at the start instead of joining the edges stored by the previous
    // stroke. Raw points and widths are not dropped here; clearPoints does that.
    s.continuesStroke = false;
    // A stroke that drew nothing (a tap) must not hand its end cap to this one.
    s.endsStroke = false;
    addPoint(id, point, width);
}

void CanvasStrokes::addPoint(int id, Point point, float width) {
    stroke(id).points.push_back({point, width});
}

void CanvasStrokes::endLineAt(int id, Point point, float width) {
    addPoint(id, point, width);
    stroke(id).endsStroke = true;
}

// Only the raw input goes: the join flags, stored edges and waiting caps of the touch stay as they
// are.
void CanvasStrokes::clearPoints(int id) {
    Stroke& s = stroke(id);
    s.points.clear();
    s.widths.clear();
}

const LinePoint* CanvasStrokes::lastPoint(int id) const {
    // Looked up with find, as stroke(id) would create a state for an unknown touch. The returned
    // pointer holds only until the touch's points next change.
    auto it = m_strokes.find(id);
    if (it == m_strokes.end() || it->second.points.empty()) return nullptr;
    return &it->second.points.back();
}

// Each three neighbouring raw points give one quadratic Bezier curve: from the middle of the first
// two to the middle of the last two, with the middle point as control. Neighbouring curves share
// an end and its tangent, so the line has no corners there. `out` is emptied even when the result
// is false.
bool CanvasStrokes::calculateSmoothLinePoints(int id, std::vector<LinePoint>& out) {
    out.clear();
    std::vector<LinePoint>& raw = stroke(id).points;
    if (raw.size() < 3) return false;
    for (size_t i = 2; i < raw.size(); ++i) {
        const LinePoint& p2 = raw[i - 2];
        const LinePoint& p1 = raw[i - 1];
        const LinePoint& p0 = raw[i];
        const Point m1 = (p1.position + p2.position) * 0.5f;
        const Point m2 = (p0.position + p1.position) * 0.5f;
        const float startWidth = (p1.width + p2.width) * 0.5f;
        const float endWidth = (p0.width + p1.width) * 0.5f;
        // Mid-points 100 units apart give 50 steps, 20 apart give 32 and 400 apart give 128.
        const int segments = std::min(
            kMostSmoothedPoints, std::max(kFewestSmoothedPoints, static_cast<int>(distance(m1, m2) / 2)));
        const float step = 1.0f / float(segments);
        float t = 0;
        for (int j = 0; j < segments; ++j) {
            const float u = 1 - t;
            const float a = u * u, b = 2 * u * t, c = t * t;
            out.push_back({m1 * a + p1.position * b + m2 * c, a * startWidth + b * p1.width + c * endWidth});
            t += step;
        }
        // The loop stops one step short of t = 1, so the exact end is added here, free of the
        // rounding summed up in t. The next curve starts on the same point, and drawLines skips
        // that repeat.
        out.push_back({m2, endWidth});
    }
    // From A, B, C, D the curves run from the middle of AB to the middle of CD, and C and D stay.
    // When E arrives, the next pass starts at the middle of CD, exactly where this one ended.
    raw.erase(raw.begin(), raw.end() - 2);
    return true;
}

// --- drawing -------------------------------------------------------------------------------------

void CanvasStrokes::updateTexture(RenderTexture* target) {
    if (!target) return;
    const Color4F color = getBrushColor();
    target->begin();
    // Leaves before any smoothing, so the raw points are not used up and wait for the next pass.
    if (!target->isDrawing()) return;
    for (auto& [id, s] : m_strokes) {
        if (!calculateSmoothLinePoints(id, m_smoothed)) continue;
        // Stamping neither reads nor changes the join flags, edges and caps; those belong to
        // drawLines.
        if (m_brushSprite)
            brushLines(target, m_smoothed, color);
        else
            drawLines(id, m_smoothed, color);
    }
    target->end();
}

void CanvasStrokes::drawLines(int id, const std::vector<LinePoint>& points, Color4F color) {
    m_vertices.clear();
    if (points.empty()) return;
    m_vertices.reserve((points.size() - 1) * kVerticesPerSegment);
    Stroke& s = stroke(id);
    const float feathering = getBrushFeathering();
    Point prev = points[0].position;
    float prevWidth = points[0].width;
    size_t count = 0;
    for (size_t j = 1; j < points.size(); ++j) {
        const Point cur = points[j].position;
        const float curWidth = points[j].width;
        // Repeated points have no direction to build a normal from. prev stays put, so tiny steps
        // add up until they are long enough to draw.
        if (std::fabs(cur.x - prev.x) < kSamePoint && std::fabs(cur.y - prev.y) < kSamePoint) continue;
        const Point d = cur - prev;
        const Point n = normalised(Point(-d.y, d.x));
        Point a = prev + n * (prevWidth / 2), b = prev - n * (prevWidth / 2);
        const Point c = cur + n * (curWidth / 2), dd = cur - n * (curWidth / 2);
        if (s.continuesStroke || count > 0) {
            // Joined to the segment before, without a seam.
            a = s.lastLeftEdge;
            b = s.lastRightEdge;
        } else {
            // The first segment of a stroke: a cap at its start, pointing backwards.
            s.caps.push_back(points[j]);
            s.caps.push_back(points[j - 1]);
        }
        for (const Point& p : {a, b, c, b, c, dd})
            m_vertices.push_back({p, color});
        // The first segment drawn in this call has a count of 6 from here on, which is why the
        // feather test below compares with 6 where the edge test above compares with 0.
        count += 6;
        s.lastRightEdge = dd;
        s.lastLeftEdge = c;
        if (s.endsStroke && j == points.size() - 1) {
            s.caps.push_back(points[j - 1]);
            s.caps.push_back(points[j]);
            s.endsStroke = false;
        }
        prev = cur;
        prevWidth = curWidth;

        Point f = a + n * feathering, h = b - n * feathering;
        const Point g = c + n * feathering, i = dd - n * feathering;
        if (s.continuesStroke || count > 6) {
            f = s.lastLeftFeather;
            h = s.lastRightFeather;
        }
        s.lastLeftFeather = g;
        s.lastRightFeather = i;
        // This order is tied to kFadedInGroup in fillLineTriangles: the outer corners f, g, h and
        // i must land on places 6, 8, 10, 13, 15 and 17 of the 18.
        for (const Point& p : {f, a, g, a, g, c, b, h, dd, h, dd, i})
            m_vertices.push_back({p, color});
        count += 12;
    }
    fillLineTriangles(id, m_vertices.data(), count, color);
    // Set only once something was drawn: while all points coincide, the stroke still has its
    // starting cap to come.
    if (count > 0) s.continuesStroke = true;
}

void CanvasStrokes::fillLineTriangles(int id, _LineVertex* vertices, size_t count, Color4F color) {
    // Must come before drawingColor, which raises the eraser's alpha to 1 and so hides that it is
    // one.
    useLineState(isEraser(color));
    color = drawingColor(color);
    if (count > 0) {
        // The solid part in the colour; the soft edges fade to nothing at their outer corners.
        static constexpr bool kFadedInGroup[kVerticesPerSegment] = {false, false, false, false, false, false,
                                                                    true,  false, true,  false, true,  false,
                                                                    false, true,  false, true,  false, true};
        for (size_t v = 0; v < count; ++v)
            vertices[v].color = kFadedInGroup[v % kVerticesPerSegment] ? faded(color) : color;
        drawTriangles(vertices, count);
    }
    std::vector<LinePoint>& caps = stroke(id).caps;
    for (size_t i = 0; i + 1 < caps.size(); i += 2) {
        const LinePoint& from = caps[i];
        const LinePoint& at = caps[i + 1];
        fillLineEndPointAt(at.position, normalised(at.position - from.position), at.width * 0.5f, color);
    }
    // Without this the next pass would draw the same caps again.
    caps.clear();
}

void CanvasStrokes::fillLineEndPointAt(Point centre, Point direction, float radius, Color4F color) {
    // 32 rim points, both ends included, leave 31 steps across the half turn.
    const float step = kPi / float(kCapSlices - 1);
    const Point n(-direction.y, direction.x);
    // A direction of rounding error's length past 1 must not make the angle not a number.
    float angle = std::acos(std::clamp(n.y, -1.0f, 1.0f));
    // acos yields only 0 to pi, so the sign of x picks the side. The angle is measured from +y
    // towards +x: direction (1, 0) gives n = (0, 1) and angle 0, and the sweep runs through (1, 0)
    // to (0, -1), bulging the way the direction points.
    if (n.x < 0) angle = -angle;
    const float feathering = getBrushFeathering();
    const Color4F clear = faded(color);
    m_capVertices.clear();
    m_capVertices.reserve(kVerticesPerCap);
    // Starting at the centre gives the first slice's solid triangle no area; the other 31 fill the
    // half disc.
    Point prevPoint = centre;
    Point prevDir(0, 1);
    for (int i = 0; i < kCapSlices; ++i) {
        const Point e(std::sin(angle), std::cos(angle));
        const Point cur = centre + e * radius;
        const _LineVertex slice[9] = {
            {centre, color},
            {prevPoint, color},
            {cur, color},
            {prevPoint + prevDir * feathering, clear},
            {prevPoint, color},
            {cur + e * feathering, clear},
            {prevPoint, color},
            {cur, color},
            {cur + e * feathering, clear},
        };
        m_capVertices.insert(m_capVertices.end(), slice, slice + 9);
        prevPoint = cur;
        prevDir = e;
        angle += step;
    }
    drawTriangles(m_capVertices.data(), m_capVertices.size());
}

void CanvasStrokes::useLineState(bool eraser) {
    // Whatever the engine collected goes first, in its own order.
    renderer()->flush();
    if (GLProgram* program = ShaderCache::getInstance()->programForKey(ShaderCache::kPositionColor)) {
        program->use();
        program->setUniformMVP(renderer()->getProjection());
    }
    if (eraser) {
        // The target is multiplied by 1 - alpha, whatever the source colour: alpha 1 clears it, 0
        // leaves it, and the feathered edge wipes partly in between.
        GLStateCache::blendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // Colour blended by its alpha, alpha added over what is there: the layer stays premultiplied.
        GLStateCache::blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    GLStateCache::enableVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagColor);
    // The vertices come from client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CanvasStrokes::drawTriangles(const _LineVertex* vertices, size_t count) {
    if (count == 0) return;
    const auto stride = GLsizei(sizeof(_LineVertex));
    // With no buffer bound these are real addresses, read during glDrawArrays, so the vertices
    // must live until that call returns. useLineState has to run first.
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, &vertices[0].position);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, stride, &vertices[0].color);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
}

void CanvasStrokes::brushLines(RenderTexture* target, const std::vector<LinePoint>& points, Color4F color) {
    Sprite* brush = m_brushSprite.get();
    // The width divides the scale below, so a brush without one draws nothing.
    const float brushWidth = brush ? brush->getContentSize().width : 0;
    if (!brush || brushWidth <= 0 || !target) return;
    const BlendFunc blend =
        isEraser(color) ? BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA} : BlendFunc::premultiplied();
    color = drawingColor(color);
    brush->setColor(Color3B(static_cast<uint8_t>(color.r * 255), static_cast<uint8_t>(color.g * 255),
                            static_cast<uint8_t>(color.b * 255)));
    brush->setOpacity(static_cast<uint8_t>(color.a * 255));
    brush->setBlendFunc(blend);
    // The first point was the last of the previous pass.
    for (size_t i = 1; i < points.size(); ++i) {
        brush->setPosition(points[i].position);
        // A point 12 wide with a brush image 48 wide gives a scale of 0.25. The sprite keeps the
        // last stamp's position, scale and colour afterwards.
        brush->setScale(points[i].width / brushWidth);
        target->visitInto(brush);
    }
}
