// One still frame of a page of 200 image elements drawn from 10 pictures (the page's whole scene:
// white background, two layers, every sprite through the batching renderer), beside a minimal
// hand-written GLES2 loop that clears to white and draws the same 200 quads from one texture in
// one draw call: the lower bound of any renderer on this GL. Both present and wait for the GPU.

#include "HeadlessView.h"
#include "SamplePage.h"
#include "SideBySide.h"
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
    std::vector<V2F_C4B_T2F> vertices;
    GLuint vertexBuffer = 0, indexBuffer = 0;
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
            fx->vertices.insert(fx->vertices.end(), quad, quad + 4);
        }
        std::vector<uint16_t> indices;
        for (int q = 0; q < kElements; ++q) {
            const auto b = uint16_t(q * 4);
            for (uint16_t k : {0, 1, 2, 1, 3, 2})
                indices.push_back(uint16_t(b + k));
        }
        glGenBuffers(1, &fx->vertexBuffer);
        glGenBuffers(1, &fx->indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fx->indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        AutoreleasePool::current().clear();
        return fx;
    }();
    return *f;
}

void lowerBoundFrame(Fixture& fx, GLProgram* program) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program->getProgram());
    glUniformMatrix4fv(program->getMVPLocation(), 1, GL_FALSE,
                       Director::getInstance()->getRenderer()->getProjection().m);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, fx.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(fx.vertices.size() * sizeof(V2F_C4B_T2F)), fx.vertices.data(),
                 GL_STREAM_DRAW);
    const auto stride = GLsizei(sizeof(V2F_C4B_T2F));
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, color)));
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, u)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fx.indexBuffer);
    glBindTexture(GL_TEXTURE_2D, fx.texture->getName());
    glDrawElements(GL_TRIANGLES, kElements * 6, GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    fx.view->swapBuffers();
    glFinish();
}

void BM_PageFrameBesideOneDraw(benchmark::State& state) {
    Fixture& fx = fixture();
    Director* director = Director::getInstance();
    GLProgram* program = ShaderCache::getInstance()->programForKey(ShaderCache::kPositionTextureColor);
    SideBySide times;
    int64_t frames = 0;
    for (auto _ : state) {
        times.addLowerBound(SideBySide::seconds([&] { lowerBoundFrame(fx, program); }));
        GLStateCache::invalidate();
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

BENCHMARK(BM_PageFrameBesideOneDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
