// One frame of a page of 200 sprites alternating between 2 pictures too large for an atlas (each
// its own 600 x 600 texture), none overlapping another, drawn through the whole engine path with
// the renderer's reordering on and off, in turns in the same process: without reordering every
// sprite breaks the run (200 draw calls), with it the window of 64 quads gathers them by texture
// (3 runs: a quad joins a run only while that run's last quad is among the latest 64 drawn).

#include "HeadlessView.h"
#include "SideBySide.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

constexpr int kSprites = 200;
constexpr int kPictureSide = 600;

struct Fixture {
    GLView* view = nullptr;
    Scene* scene = nullptr;
    std::vector<RefPtr<Texture2D>> textures;
    std::vector<Sprite*> sprites;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        fx->view = openHeadlessView();
        for (int t = 0; t < 2; ++t) {
            std::vector<uint8_t> px(size_t(kPictureSide) * kPictureSide * 4, 255);
            for (size_t i = 0; i < px.size(); i += 4)
                px[i + size_t(t)] = uint8_t((i / 4) % 251);
            auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
            texture->initWithData(px.data(), PixelFormat::RGBA8888, kPictureSide, kPictureSide,
                                  Size(kPictureSide, kPictureSide));
            texture->setPremultipliedAlpha(true);
            fx->textures.push_back(texture);
        }
        fx->scene = Scene::create();
        fx->scene->retain();
        // 20 columns of 10 rows, 50 x 75 points apart, each sprite 42 points wide.
        for (int i = 0; i < kSprites; ++i) {
            Sprite* sprite = Sprite::createWithTexture(fx->textures[size_t(i % 2)].get());
            sprite->setScale(42.0f / kPictureSide);
            sprite->setPosition(float(i % 20) * 50 + 30, float(i / 20) * 75 + 40);
            fx->scene->addChild(sprite);
            fx->sprites.push_back(sprite);
        }
        Director::getInstance()->runWithScene(fx->scene);
        Director::getInstance()->mainLoop();
        AutoreleasePool::current().clear();
        return fx;
    }();
    return *f;
}

double frameSeconds(Fixture& fx, size_t window, int64_t frame, unsigned& drawCalls) {
    Director* director = Director::getInstance();
    director->getRenderer()->setReorderWindow(window);
    const double seconds = SideBySide::seconds([&] {
        // Something moves every frame, as on a real page, so no transform is reused stale.
        fx.sprites[size_t(frame % kSprites)]->setRotation(float(frame % 2));
        director->mainLoop();
        glFinish();
    });
    drawCalls = director->getLastFrameDrawCalls();
    return seconds;
}

// The frame without reordering is the baseline here: the counters give both, side by side.
void BM_FrameWithAndWithoutReordering(benchmark::State& state) {
    Fixture& fx = fixture();
    SideBySide times;
    unsigned reorderedCalls = 0, keptCalls = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        times.addMeasured(frameSeconds(fx, Renderer::kDefaultReorderWindow, frame, reorderedCalls));
        times.addLowerBound(frameSeconds(fx, 0, frame, keptCalls));
        ++frame;
    }
    Director::getInstance()->getRenderer()->setReorderWindow(Renderer::kDefaultReorderWindow);
    const double reordered = SideBySide::median(times.measured()),
                 kept = SideBySide::median(times.lowerBound());
    state.counters["reordered_ms"] = reordered * 1000;
    state.counters["in_order_ms"] = kept * 1000;
    if (kept > 0) state.counters["ratio_reordered_to_in_order"] = reordered / kept;
    state.counters["reordered_draw_calls"] = reorderedCalls;
    state.counters["in_order_draw_calls"] = keptCalls;
}

} // namespace

BENCHMARK(BM_FrameWithAndWithoutReordering)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
