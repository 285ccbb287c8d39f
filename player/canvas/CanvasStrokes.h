#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

#include <map>
#include <vector>

namespace engine {
class GLProgram;
class RenderTexture;
} // namespace engine

// One raw or smoothed point of a stroke: where the finger was and how wide the stroke is there.
struct LinePoint {
    engine::Point position;
    float width = 0;
};

// A vertex of the stroke triangles: a position and a colour (four floats each way to GL).
struct _LineVertex {
    engine::Point position;
    engine::Color4F color;
};

// The canvas's stroke engine. It turns the raw finger positions of each touch into smooth strokes
// whose width follows the finger's speed, with feathered edges and half-disc ends, or into rows of
// brush-image stamps, and draws them into a target (the canvas's foreground layer). Several
// fingers draw at once: every piece of stroke state belongs to one touch id, and a touch id's
// state is made on first use. A brush colour with alpha 0 erases. GL thread only.
class CanvasStrokes {
  public:
    // Where the soft edge of a stroke fades to nothing beyond its solid part.
    static constexpr float kDefaultFeathering = 1.0f;
    static constexpr float kDefaultSizeMin = 1.0f;
    static constexpr float kDefaultSizeMax = 24.0f;
    // What a size of 0 or below stands for.
    static constexpr float kFallbackSizeMin = 12.0f;
    static constexpr float kFallbackSizeMax = 24.0f;
    // Speed (points per second) that makes a stroke one point wide.
    static constexpr float kSpeedPerWidth = 166.0f;
    // The shortest time a move is taken to last, so that no speed is infinite.
    static constexpr double kMinimumStep = 0.001;

    CanvasStrokes();
    ~CanvasStrokes();
    CanvasStrokes(const CanvasStrokes&) = delete;
    CanvasStrokes& operator=(const CanvasStrokes&) = delete;

    // --- brush ------------------------------------------------------------------------------------
    engine::Sprite* getBrushSprite() const { return m_brushSprite.get(); }
    void setBrushSprite(engine::Sprite* sprite) { m_brushSprite = sprite; }
    const engine::Color4F& getBrushColor() const { return m_brushColor; }
    void setBrushColor(const engine::Color4F& color) { m_brushColor = color; }
    float getBrushSizeMin() const { return m_brushSizeMin; }
    // A value of 0 or below stands for 12.
    void setBrushSizeMin(float size) { m_brushSizeMin = size > 0 ? size : kFallbackSizeMin; }
    float getBrushSizeMax() const { return m_brushSizeMax; }
    // A value of 0 or below stands for 24.
    void setBrushSizeMax(float size) { m_brushSizeMax = size > 0 ? size : kFallbackSizeMax; }
    float getBrushFeathering() const { return m_brushFeathering; }
    void setBrushFeathering(float feathering) { m_brushFeathering = feathering; }
    // No brush image, black, sizes 1 to 24; the feathering stays.
    void setBrushDefaults();

    // --- strokes ----------------------------------------------------------------------------------
    // The width of a move from `from` to `to` that took `seconds`: the speed over 166, kept within
    // the brush sizes (a minimum above the maximum makes the minimum the only width), then eased:
    // after a stroke's first two widths each moves only 10 % of the way. Recorded for the stroke.
    float extractSize(int id, engine::Point from, engine::Point to, double seconds);
    // A new stroke for the touch: it joins nothing drawn before and ends with no cap yet.
    void startNewLineFrom(int id, engine::Point point, float width);
    void addPoint(int id, engine::Point point, float width);
    // The stroke's last point; its end gets a half-disc cap when it is drawn.
    void endLineAt(int id, engine::Point point, float width);
    // Forgets the touch's raw points and widths (its stroke ended or a new one begins).
    void clearPoints(int id);
    // The last raw point of the touch, or null without one.
    const LinePoint* lastPoint(int id) const;

    // The touch's raw points smoothed through their mid-points into `out` (false, nothing changed,
    // with fewer than three); only the last two raw points stay for the next pass.
    bool calculateSmoothLinePoints(int id, std::vector<LinePoint>& out);
    // Draws every touch's pending points into the target, in ascending touch-id order, in one
    // begin / end pass.
    void updateTexture(engine::RenderTexture* target);

    // The drawing steps (public for the benchmark, which measures them against raw GL).
    void drawLines(int id, const std::vector<LinePoint>& points, engine::Color4F color);
    void brushLines(engine::RenderTexture* target, const std::vector<LinePoint>& points,
                    engine::Color4F color);
    // Colours the vertices (soft edges fading out), draws them and the touch's waiting caps.
    void fillLineTriangles(int id, _LineVertex* vertices, size_t count, engine::Color4F color);
    // A feathered half disc on the side `direction` points to, with the state fillLineTriangles set.
    void fillLineEndPointAt(engine::Point centre, engine::Point direction, float radius,
                            engine::Color4F color);

    // The vertices the last drawLines() built (the benchmark's raw twin draws these).
    const std::vector<_LineVertex>& lastVertices() const { return m_vertices; }
    // The line shader with the blending of a stroke (the eraser's when `eraser`), for drawing
    // triangles from client memory; then the triangles themselves, colours as given.
    static void useLineState(bool eraser);
    static void drawTriangles(const _LineVertex* vertices, size_t count);

  private:
    // Everything one touch id's stroke keeps between passes.
    struct Stroke {
        std::vector<LinePoint> points;
        std::vector<float> widths;
        // Taken in pairs: (from, at) for a cap at `at` pointing away from `from`.
        std::vector<LinePoint> caps;
        bool continuesStroke = false;
        bool endsStroke = false;
        engine::Point lastLeftEdge, lastRightEdge, lastLeftFeather, lastRightFeather;
    };
    Stroke& stroke(int id) { return m_strokes[id]; }

    engine::RefPtr<engine::Sprite> m_brushSprite;
    engine::Color4F m_brushColor{0, 0, 0, 1};
    float m_brushSizeMin = kDefaultSizeMin;
    float m_brushSizeMax = kDefaultSizeMax;
    float m_brushFeathering = kDefaultFeathering;
    // Ordered by touch id, the order passes draw them in.
    std::map<int, Stroke> m_strokes;
    // Buffers of one pass, kept so that a pass allocates nothing.
    std::vector<LinePoint> m_smoothed;
    std::vector<_LineVertex> m_vertices;
    std::vector<_LineVertex> m_capVertices;
};
