// The physics part of a page's frame step. First: a page of 300 floating sample pictures stepped
// through the page scene's frame step (the world's step, the copy of every body to its sprite,
// the sensor and glide passes) beside the physics library's bare step of an identical world (the
// same bodies, shapes, filters, walls and settings, copied from the page's world when its bodies
// are made), measured in alternating batches so both see the same machine state and the same
// stage of the fall. Second: the frame step of the sample book's heaviest physics page, in ms.

#include "HeadlessView.h"
#include "SamplePage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageFactory.h"
#include "player/book/PageScene.h"
#include "player/document/BookProperties.h"
#include "player/document/PageProperties.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kBodies = 300;
constexpr int kBatchFrames = 16;
constexpr float kFrame = 1.0f / 60.0f;
// Frames the page plays before it is measured: its page-appeared actions run.
constexpr int kSettleFrames = 30;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A world like `source`: every body with its state and fixtures, in the order they were made.
std::unique_ptr<b2World> copyWorld(b2World& source) {
    auto world = std::make_unique<b2World>(source.GetGravity());
    world->SetAllowSleeping(source.GetAllowSleeping());
    world->SetContinuousPhysics(source.GetContinuousPhysics());
    std::vector<b2Body*> bodies;
    for (b2Body* b = source.GetBodyList(); b; b = b->GetNext())
        bodies.insert(bodies.begin(), b);
    for (b2Body* b : bodies) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.gravityScale = b->GetGravityScale();
        def.allowSleep = b->IsSleepingAllowed();
        b2Body* copy = world->CreateBody(&def);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            fixtures.insert(fixtures.begin(), f);
        for (b2Fixture* f : fixtures) {
            b2FixtureDef fixture;
            fixture.shape = f->GetShape();
            fixture.density = f->GetDensity();
            fixture.friction = f->GetFriction();
            fixture.restitution = f->GetRestitution();
            fixture.filter = f->GetFilterData();
            copy->CreateFixture(&fixture);
        }
    }
    return world;
}

// Plays the page on the director until its page-appeared actions have run.
void show(LumekoPage* page) {
    Director* director = Director::getInstance();
    director->replaceScene(page->getScene());
    for (int i = 0; i < kSettleFrames; ++i)
        director->mainLoop();
}

struct FloatingPage {
    std::unique_ptr<BookProperties> properties;
    LumekoPage* page = nullptr;
    std::unique_ptr<b2World> bare;
};

FloatingPage& floatingPage() {
    static FloatingPage* f = [] {
        auto* fx = new FloatingPage();
        openHeadlessView();
        Clock::shared().setMode(Clock::Mode::Virtual);
        fx->properties = parseSamplePage(imagePageXml(kBodies, 1, "0.3", "gravityx=\"20\" gravityy=\"20\"",
                                                      "<action type=\"float\" trigger=\"7\"/>"));
        Book* book = BookFactory::bookWithProperties(fx->properties.get());
        fx->page = book ? book->getCurrentPage() : nullptr;
        if (!fx->page) std::abort();
        show(fx->page);
        b2World* world = fx->page->getWorld();
        // The walls and one body per picture.
        if (!world || world->GetBodyCount() != kBodies + 1) std::abort();
        fx->bare = copyWorld(*world);
        AutoreleasePool::current().clear();
        return fx;
    }();
    return *f;
}

void BM_PageStepOf300BodiesBesideTheBareWorldStep(benchmark::State& state) {
    FloatingPage& fx = floatingPage();
    PageScene* scene = fx.page->getScene();
    double page = 0, bare = 0;
    int64_t batches = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatchFrames; ++i)
            scene->tick(kFrame);
        const double pageSeconds = seconds(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatchFrames; ++i)
            fx.bare->Step(kFrame, 8, 1);
        bare += seconds(start);
        page += pageSeconds;
        ++batches;
        state.SetIterationTime(pageSeconds / kBatchFrames);
    }
    if (!batches) return;
    const double frames = double(batches) * kBatchFrames;
    state.counters["page_step_us"] = page / frames * 1e6;
    state.counters["bare_step_us"] = bare / frames * 1e6;
    state.counters["ratio_to_bare_step"] = bare > 0 ? page / bare : 0;
    state.counters["bodies"] = kBodies;
}

struct SamplePhysicsPage {
    std::unique_ptr<BookProperties> properties;
    RefPtr<LumekoPage> page;
    int number = -1;
    int bodies = 0;
};

// The sample book's physics page whose frame step takes longest.
SamplePhysicsPage& heaviestSamplePage() {
    static SamplePhysicsPage* f = [] {
        auto* fx = new SamplePhysicsPage();
        openHeadlessView();
        Clock::shared().setMode(Clock::Mode::Virtual);
        fx->properties = parseSampleBook();
        BookFactory::bookWithProperties(fx->properties.get());
        double slowest = -1;
        for (size_t n = 0; n < fx->properties->pages.size(); ++n) {
            PageProperties* record = fx->properties->pages[n].get();
            if (!record->hasGravity) continue;
            RefPtr<LumekoPage> page(PageFactory::pageWithProperties(int(n), record));
            if (!page) continue;
            show(page.get());
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBatchFrames; ++i)
                page->getScene()->tick(kFrame);
            const double step = seconds(start);
            // Left as a page turn leaves it: its actions stop, so its records may fire again.
            page->exitTransitionStarted();
            if (step > slowest) {
                slowest = step;
                fx->number = int(n);
            }
        }
        if (fx->number < 0) std::abort();
        // Built anew: a page whose scene left the stage has given up its nodes and its world.
        fx->page =
            PageFactory::pageWithProperties(fx->number, fx->properties->pages[size_t(fx->number)].get());
        if (!fx->page) std::abort();
        show(fx->page.get());
        fx->bodies = fx->page->getWorld()->GetBodyCount() - 1;
        AutoreleasePool::current().clear();
        return fx;
    }();
    return *f;
}

void BM_HeaviestSamplePhysicsPageStep(benchmark::State& state) {
    SamplePhysicsPage& fx = heaviestSamplePage();
    PageScene* scene = fx.page->getScene();
    double total = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene->tick(kFrame);
        const double s = seconds(start);
        total += s;
        ++frames;
        state.SetIterationTime(s);
    }
    if (!frames) return;
    state.counters["page"] = fx.number;
    state.counters["bodies"] = fx.bodies;
    state.counters["step_ms"] = total / double(frames) * 1e3;
}

} // namespace

BENCHMARK(BM_PageStepOf300BodiesBesideTheBareWorldStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeaviestSamplePhysicsPageStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
