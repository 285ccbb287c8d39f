// One frame with 2,000 live particles of one emitter (gravity mode, every particle moved, tinted
// and turned every frame, drawn as one run) beside one frame of 2,000 plain sprites of the same
// texture and about the same size in one batch: the cost of a frame of that many quads through
// the ordinary sprite path, which a particle frame should stay close to. Both go through the
// whole engine frame (scheduler, visit, renderer), present and wait for the GPU.

#include "HeadlessView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

using namespace engine;

namespace {

constexpr int kQuads = 2000;
constexpr float kSize = 24;

struct Fixture {
    GLView* view = nullptr;
    RefPtr<Texture2D> texture;
    RefPtr<Scene> sprites;
    RefPtr<Scene> particles;
    std::vector<Sprite*> spriteNodes;
    ParticleSystem* emitter = nullptr;
    double spriteSeconds = 0;
};

RefPtr<Texture2D> softTexture() {
    std::vector<uint8_t> px(32 * 32 * 4, 255);
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = uint8_t(i % 251);
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithData(px.data(), PixelFormat::RGBA8888, 32, 32, Size(32, 32));
    texture->setPremultipliedAlpha(true);
    return texture;
}

// Long-lived particles spread over the window, drifting and turning, never dying during a run.
void fillEmitter(Fixture& fx) {
    fx.emitter = ParticleSystem::createWithTotalParticles(kQuads);
    ParticleSettings& s = fx.emitter->settings();
    s.emissionRate = kQuads * 60.0f;
    s.duration = 1.0f / 60;
    s.life = 1e6f;
    s.posVar = Point(480, 360);
    s.angleVar = 180;
    s.gravityMode.speed = 2;
    s.gravityMode.gravity = Point(0, -0.01f);
    s.gravityMode.radialAccel = 0.01f;
    s.startSize = kSize;
    s.startSizeVar = 4;
    s.endSize = kSize;
    s.startSpin = 0;
    s.endSpin = 360;
    s.startColor = Color4F(1, 0.8f, 0.3f, 1);
    s.endColor = Color4F(0.3f, 0.6f, 1, 0.5f);
    fx.emitter->setTexture(fx.texture.get());
    fx.emitter->setPosition(512, 384);
    fx.particles->addChild(fx.emitter);
}

void fillSprites(Fixture& fx) {
    for (int i = 0; i < kQuads; ++i) {
        Sprite* sprite = Sprite::createWithTexture(fx.texture.get());
        sprite->setPosition(float((i * 37) % 1000 + 12), float((i * 53) % 740 + 14));
        sprite->setRotation(float(i % 360));
        sprite->setScale(kSize / 32);
        fx.sprites->addChild(sprite);
        fx.spriteNodes.push_back(sprite);
    }
}

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        fx->view = openHeadlessView();
        Clock::shared().setMode(Clock::Mode::Virtual);
        fx->texture = softTexture();
        fx->sprites = RefPtr<Scene>(Scene::create());
        fx->particles = RefPtr<Scene>(Scene::create());
        fillSprites(*fx);
        fillEmitter(*fx);
        AutoreleasePool::current().clear();
        return fx;
    }();
    return *f;
}

void show(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getRunningScene() == scene) return;
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    director->mainLoop();
    director->mainLoop();
}

double timeFrames(benchmark::State& state, const std::function<void(int64_t)>& beforeFrame) {
    Director* director = Director::getInstance();
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        beforeFrame(frames);
        director->mainLoop();
        glFinish();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["draw_calls"] = director->getLastFrameDrawCalls();
    return frames ? seconds / double(frames) : 0;
}

void BM_TwoThousandSpritesOneBatch(benchmark::State& state) {
    Fixture& fx = fixture();
    show(fx.sprites.get());
    // Something moves every frame, as on a real page, so no transform is reused stale.
    fx.spriteSeconds = timeFrames(state, [&fx](int64_t frame) {
        fx.spriteNodes[size_t(frame % kQuads)]->setRotation(float(frame % 360));
    });
}

void BM_TwoThousandLiveParticles(benchmark::State& state) {
    Fixture& fx = fixture();
    show(fx.particles.get());
    const double perFrame = timeFrames(state, [](int64_t) {});
    state.counters["live_particles"] = fx.emitter->getParticleCount();
    if (fx.spriteSeconds > 0) state.counters["ratio_to_sprites"] = perFrame / fx.spriteSeconds;
}

} // namespace

// The sprites run first: the particles' ratio is measured against them.
BENCHMARK(BM_TwoThousandSpritesOneBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoThousandLiveParticles)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
