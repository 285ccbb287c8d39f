// One still frame of a page of 200 image elements drawn from 10 pictures (the page's whole scene:
// white background, two layers, every sprite through the batching renderer), beside a minimal
// hand-written GLES2 loop that clears to white and draws the same 200 quads from one texture in
// one draw call: the lower bound of any renderer on this GL. Both present and wait for the GPU.

#include "HandWrittenQuads.h"
#include "HeadlessView.h"
#include "SamplePage.h"
#include "SideBySide.h"
#include "Smoke.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/GLView.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kElements = 200;

struct Fixture {
    GLView* view = nullptr;
    std::unique_ptr<BookProperties> properties;
    std::vector<Sprite*> sprites;
    RefPtr<Texture2D> texture;
    HandWrittenQuads quads;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        fx->view = openHeadlessView();
        fx->properties = parseSamplePage(imagePageXml(kElements, 2, "0.5"));
        Book* book = BookFactory::bookWithProperties(fx->properties.get());
        if (!book->getCurrentPage()) std::abort();
        Director* director = Director::getInstance();
        director->runWithScene(book->getCurrentPage()->getScene());
        director->mainLoop();
        collectSprites(book->getCurrentPage()->getScene(), fx->sprites);
        if (fx->sprites.size() != size_t(kElements)) std::abort();

        // The lower bound's one texture: the largest of the page's pictures.
        fx->texture = fx->sprites.front()->getTexture();
        for (Sprite* sprite : fx->sprites) {
            Texture2D* t = sprite->getTexture();
            if (t->getContentSizeInPixels().width * t->getContentSizeInPixels().height >
                fx->texture->getContentSizeInPixels().width * fx->texture->getContentSizeInPixels().height)
                fx->texture = t;
        }
        for (Sprite* sprite : fx->sprites) {
            V2F_C4B_T2F quad[4];
            sprite->fillQuad(quad, sprite->getNodeToWorldTransform());
            const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
            for (int k = 0; k < 4; ++k) {
                quad[k].u = uv[k][0];
                quad[k].v = uv[k][1];
            }
            fx->quads.add(quad);
        }
        AutoreleasePool::current().clear();
        return fx;
    }();
    return *f;
}

void lowerBoundFrame(Fixture& fx) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    fx.quads.draw({{fx.texture->getName(), fx.quads.quadCount()}});
    fx.view->swapBuffers();
    glFinish();
}

void BM_PageFrameBesideOneDraw(benchmark::State& state) {
    Fixture& fx = fixture();
    Director* director = Director::getInstance();
    SideBySide times;
    int64_t frames = 0;
    for (auto _ : state) {
        times.addLowerBound(SideBySide::seconds([&] { lowerBoundFrame(fx); }));
        director->setGLDefaultValues();
        times.addMeasured(SideBySide::seconds([&] {
            // Something moves every frame, as on a real page, so no transform is reused stale.
            fx.sprites[size_t(frames % kElements)]->setRotation(float(frames % 360));
            director->mainLoop();
            glFinish();
        }));
        ++frames;
    }
    times.report(state, "page_frame");
    state.counters["draw_calls"] = director->getLastFrameDrawCalls();
    state.counters["lower_bound_draw_calls"] = 1;
}

} // namespace

BENCHMARK(BM_PageFrameBesideOneDraw)->Unit(benchmark::kMillisecond)->MinTime(Smoke::minTime(2.0));

BENCHMARK_MAIN();
