// One stroke pass of the drawing canvas: 200 smoothed points of a finger's stroke (the raw points
// smoothed, the feathered triangles built, coloured and drawn into the canvas's foreground layer in
// one begin / end pass), beside the same triangles drawn raw into the same frame buffer with the
// same shader and blending: the lower bound of any stroke engine on this GL. Both wait for the GPU.

#include "HeadlessView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Mat4.h"
#include "engine/render/ShaderCache.h"
#include "player/canvas/LumekoCanvas.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

constexpr int kTouch = 1;
constexpr size_t kSmoothedPoints = 200;
// Four raw points 198 apart: two smoothed segments of 99 curve points and their end point each.
const LinePoint kRawPoints[] = {{{100, 300}, 18}, {{298, 330}, 20}, {{496, 290}, 22}, {{694, 320}, 20}};

struct Fixture {
    GLView* view = nullptr;
    RefPtr<LumekoCanvas> canvas;
    std::vector<_LineVertex> vertices;
    double lowerBoundSeconds = 0;
};

void strokePass(LumekoCanvas& canvas) {
    CanvasStrokes& strokes = canvas.strokes();
    strokes.clearPoints(kTouch);
    for (const LinePoint& p : kRawPoints)
        strokes.addPoint(kTouch, p.position, p.width);
    strokes.updateTexture(canvas.getForegroundTexture());
}

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        fx->view = openHeadlessView();
        fx->canvas = LumekoCanvas::create(800, 600);
        if (!fx->canvas) std::abort();
        fx->canvas->setBrushColor(Color4F(0.8f, 0.2f, 0.1f, 1));
        std::vector<LinePoint> smoothed;
        CanvasStrokes& strokes = fx->canvas->strokes();
        for (const LinePoint& p : kRawPoints)
            strokes.addPoint(kTouch, p.position, p.width);
        if (!strokes.calculateSmoothLinePoints(kTouch, smoothed) || smoothed.size() != kSmoothedPoints)
            std::abort();
        // The middle of a stroke: it joins the pass before and has no caps.
        strokePass(*fx->canvas);
        strokePass(*fx->canvas);
        fx->vertices = strokes.lastVertices();
        AutoreleasePool::current().clear();
        return fx;
    }();
    return *f;
}

void rawPass(Fixture& fx, GLProgram* program, const Mat4& projection) {
    LumekoRenderTexture* layer = fx.canvas->getForegroundTexture();
    const Size px = layer->getTexture()->getContentSizeInPixels();
    glBindFramebuffer(GL_FRAMEBUFFER, layer->getFramebuffer());
    glViewport(0, 0, GLsizei(px.width), GLsizei(px.height));
    glUseProgram(program->getProgram());
    glUniformMatrix4fv(program->getMVPLocation(), 1, GL_FALSE, projection.m);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(kVertexAttribPosition);
    glEnableVertexAttribArray(kVertexAttribColor);
    glDisableVertexAttribArray(kVertexAttribTexCoords);
    const auto stride = GLsizei(sizeof(_LineVertex));
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, &fx.vertices[0].position);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, stride, &fx.vertices[0].color);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(fx.vertices.size()));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
}

void BM_LowerBoundRawTriangles(benchmark::State& state) {
    Fixture& fx = fixture();
    GLProgram* program = ShaderCache::getInstance()->programForKey(ShaderCache::kPositionColor);
    const Size size = fx.canvas->getForegroundTexture()->getTexture()->getContentSize();
    const Mat4 projection = Mat4::ortho(0, size.width, 0, size.height, -1024, 1024);
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rawPass(fx, program, projection);
        ++passes;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fx.lowerBoundSeconds = passes ? seconds / double(passes) : 0;
    GLStateCache::invalidate();
    state.counters["vertices"] = double(fx.vertices.size());
}

void BM_CanvasStrokePass(benchmark::State& state) {
    Fixture& fx = fixture();
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        strokePass(*fx.canvas);
        glFinish();
        ++passes;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perPass = passes ? seconds / double(passes) : 0;
    state.counters["smoothed_points"] = double(kSmoothedPoints);
    if (fx.lowerBoundSeconds > 0) state.counters["ratio_to_lower_bound"] = perPass / fx.lowerBoundSeconds;
}

} // namespace

// The lower bound runs first: the canvas's ratio is measured against it.
BENCHMARK(BM_LowerBoundRawTriangles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanvasStrokePass)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
