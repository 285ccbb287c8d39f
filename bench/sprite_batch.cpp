// One frame of 1,000 sprites drawn from 4 textures (each texture's sprites one run), through the
// whole engine path (scene visit, transforms, batching renderer), beside a minimal hand-written
// GLES2 loop that draws the same quads from one buffer with one draw call per texture: the lower
// bound of any renderer on this GL. Both clear, draw, present and wait for the GPU.

#include "HandWrittenQuads.h"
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
    HandWrittenQuads quads;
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
            fx->quads.add(quad);
        }
        AutoreleasePool::current().clear();
        return fx;
    }();
    return *f;
}

void lowerBoundFrame(Fixture& fx) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<std::pair<GLuint, size_t>> runs;
    for (const auto& texture : fx.textures)
        runs.emplace_back(texture->getName(), size_t(kSprites / kTextures));
    fx.quads.draw(runs);
    fx.view->swapBuffers();
    glFinish();
}

void BM_LowerBoundHandWrittenLoop(benchmark::State& state) {
    Fixture& fx = fixture();
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        lowerBoundFrame(fx);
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
