// One frame of 1,000 sprites drawn from 4 textures (each texture's sprites one run), through the
// whole engine path (scene visit, transforms, batching renderer), beside a minimal hand-written
// GLES2 loop that draws the same quads from one buffer with one draw call per texture: the lower
// bound of any renderer on this GL. Both clear, draw, present and wait for the GPU.

#include "HeadlessView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

constexpr int kSprites = 1000;
constexpr int kTextures = 4;

struct Fixture {
    GLView* view = nullptr;
    Scene* scene = nullptr;
    std::vector<RefPtr<Texture2D>> textures;
    std::vector<Sprite*> sprites;
    // The quads of the lower bound, texture by texture.
    std::vector<V2F_C4B_T2F> vertices;
    GLuint vertexBuffer = 0, indexBuffer = 0;
    double lowerBoundSeconds = 0;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        fx->view = openHeadlessView();
        Director* director = Director::getInstance();

        for (int t = 0; t < kTextures; ++t) {
            std::vector<uint8_t> px(32 * 32 * 4, 255);
            for (size_t i = 0; i < px.size(); i += 4)
                px[i + size_t(t % 3)] = uint8_t(60 * t);
            auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
            texture->initWithData(px.data(), PixelFormat::RGBA8888, 32, 32, Size(32, 32));
            texture->setPremultipliedAlpha(true);
            fx->textures.push_back(texture);
        }
        fx->scene = Scene::create();
        fx->scene->retain();
        for (int i = 0; i < kSprites; ++i) {
            Sprite* sprite = Sprite::createWithTexture(fx->textures[size_t(i * kTextures / kSprites)].get());
            sprite->setPosition(float((i * 37) % 1000 + 12), float((i * 53) % 740 + 14));
            sprite->setRotation(float(i % 360));
            sprite->setScale(0.5f + float(i % 5) * 0.1f);
            fx->scene->addChild(sprite);
            fx->sprites.push_back(sprite);
        }
        director->runWithScene(fx->scene);
        director->mainLoop();

        for (Sprite* sprite : fx->sprites) {
            V2F_C4B_T2F quad[4];
            sprite->fillQuad(quad, sprite->getNodeToWorldTransform());
            fx->vertices.insert(fx->vertices.end(), quad, quad + 4);
        }
        std::vector<uint16_t> indices;
        for (int q = 0; q < kSprites; ++q) {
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
    const int perTexture = kSprites / kTextures;
    for (int t = 0; t < kTextures; ++t) {
        glBindTexture(GL_TEXTURE_2D, fx.textures[size_t(t)]->getName());
        glDrawElements(GL_TRIANGLES, perTexture * 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(uintptr_t(t * perTexture * 6 * 2)));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    fx.view->swapBuffers();
    glFinish();
}

void BM_LowerBoundHandWrittenLoop(benchmark::State& state) {
    Fixture& fx = fixture();
    GLProgram* program = ShaderCache::getInstance()->programForKey(ShaderCache::kPositionTextureColor);
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        lowerBoundFrame(fx, program);
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fx.lowerBoundSeconds = frames ? seconds / double(frames) : 0;
    GLStateCache::invalidate();
    state.counters["draw_calls"] = kTextures;
}

void BM_EngineFrame(benchmark::State& state) {
    Fixture& fx = fixture();
    Director* director = Director::getInstance();
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Something moves every frame, as on a real page, so no transform is reused stale.
        fx.sprites[size_t(frames % kSprites)]->setRotation(float(frames % 360));
        director->mainLoop();
        glFinish();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perFrame = frames ? seconds / double(frames) : 0;
    state.counters["draw_calls"] = director->getLastFrameDrawCalls();
    if (fx.lowerBoundSeconds > 0) state.counters["ratio_to_lower_bound"] = perFrame / fx.lowerBoundSeconds;
}

} // namespace

// The lower bound runs first: the engine's ratio is measured against it.
BENCHMARK(BM_LowerBoundHandWrittenLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
