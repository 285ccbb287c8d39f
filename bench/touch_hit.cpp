// Hit testing of one touch against a sprite: the pixel-exact test (after its alpha map was built
// on the first touch) beside the plain rectangle test of the same sprite, over the same spread of
// touch points. The pixel test should cost one byte lookup more, so its ratio stays near 1.

#include "HeadlessView.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "player/objects/LumekoSprite.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace engine;

namespace {

constexpr int kSide = 128;
constexpr int kTouches = 256;

struct Fixture {
    RefPtr<LumekoSprite> sprite;
    std::vector<RefPtr<Touch>> touches;
    double rectSecondsPerTouch = 0;
};

Point same(const Point& p) {
    return p;
}

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        openHeadlessView();
        // A disc: the corners are transparent, so some touches fall through.
        std::vector<uint8_t> px(size_t(kSide) * kSide * 4, 0);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int dx = x - kSide / 2, dy = y - kSide / 2;
                if (dx * dx + dy * dy < kSide * kSide / 4)
                    for (int c = 0; c < 4; ++c)
                        px[size_t((y * kSide + x) * 4 + c)] = 255;
            }
        auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
        texture->initWithData(px.data(), PixelFormat::RGBA8888, kSide, kSide, Size(kSide, kSide));
        fx->sprite = LumekoSprite::create();
        Sprite* node = Sprite::createWithTexture(texture.get());
        node->retain();
        node->setPosition(Point(512, 384));
        fx->sprite->setNode(node);
        for (int i = 0; i < kTouches; ++i) {
            auto touch = makeRef<Touch>(i);
            touch->setTouchStart(
                Point(512 - kSide / 2 + float((i * 37) % kSide), 384 - kSide / 2 + float((i * 61) % kSide)),
                same);
            fx->touches.push_back(touch);
        }
        fx->sprite->setPixelHitTest(true);
        fx->sprite->containsTouchLocation(fx->touches[0].get()); // builds the alpha map
        return fx;
    }();
    return *f;
}

int hitAll(Fixture& fx) {
    int hits = 0;
    for (const RefPtr<Touch>& touch : fx.touches)
        hits += fx.sprite->containsTouchLocation(touch.get()) ? 1 : 0;
    return hits;
}

void BM_RectangleTest(benchmark::State& state) {
    Fixture& fx = fixture();
    fx.sprite->setPixelHitTest(false);
    int64_t rounds = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(hitAll(fx));
        ++rounds;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fx.rectSecondsPerTouch = rounds ? seconds / double(rounds * kTouches) : 0;
    state.SetItemsProcessed(rounds * kTouches);
}

void BM_PixelExactTest(benchmark::State& state) {
    Fixture& fx = fixture();
    fx.sprite->setPixelHitTest(true);
    int64_t rounds = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(hitAll(fx));
        ++rounds;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(rounds * kTouches);
    if (rounds && fx.rectSecondsPerTouch > 0)
        state.counters["ratio_to_rectangle"] = seconds / double(rounds * kTouches) / fx.rectSecondsPerTouch;
}

} // namespace

BENCHMARK(BM_RectangleTest);
BENCHMARK(BM_PixelExactTest);

BENCHMARK_MAIN();
