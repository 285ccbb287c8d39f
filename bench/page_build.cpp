// Building and showing one page of 200 image elements drawn from 10 pictures (page factory, node
// factory, texture cache, scene switch and one drawn frame), beside only decoding those 10 picture
// files, which any player must do before it can show the page: the lower bound.
// Both start from a cold texture cache every round.

#include "HeadlessView.h"
#include "SamplePage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/document/BookProperties.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr int kElements = 200;

struct Fixture {
    std::string folder;
    std::unique_ptr<BookProperties> properties;
    double lowerBoundSeconds = 0;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        openHeadlessView();

        fx->folder = sampleBookFolder();
        fx->properties = parseSamplePage(imagePageXml(kElements, 2, "0.5"));
        return fx;
    }();
    return *f;
}

void BM_LowerBoundDecodePictures(benchmark::State& state) {
    Fixture& fx = fixture();
    int64_t rounds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const char* name : kSamplePictures) {
            Image image;
            benchmark::DoNotOptimize(image.initWithImageFile(fx.folder + "images/" + name));
        }
        ++rounds;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fx.lowerBoundSeconds = rounds ? seconds / double(rounds) : 0;
    state.counters["pictures"] = kSamplePictureCount;
}

void BM_BuildAndShowPage(benchmark::State& state) {
    Fixture& fx = fixture();
    Director* director = Director::getInstance();
    size_t nodes = 0;
    double seconds = 0, buildSeconds = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Book* book = BookFactory::bookWithProperties(fx.properties.get());
        LumekoPage* page = book->getCurrentPage();
        if (!page) std::abort();
        const auto built = std::chrono::steady_clock::now();
        director->replaceScene(page->getScene());
        director->mainLoop();
        glFinish();
        const auto shown = std::chrono::steady_clock::now();
        buildSeconds += std::chrono::duration<double>(built - start).count();
        seconds += std::chrono::duration<double>(shown - start).count();
        ++rounds;

        state.PauseTiming();
        nodes = page->objectList(LumekoPage::kAllObjects)->size();
        // Leave the page and empty the cache, so the next round starts cold as this one did.
        director->replaceScene(Scene::create());
        director->mainLoop();
        Book::destroyBook();
        AutoreleasePool::current().clear();
        TextureCache::getInstance()->removeAllTextures();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(nodes);
    // The share of the page's records, objects and textures, without the first frame's drawing.
    if (rounds) state.counters["build_ms"] = buildSeconds / double(rounds) * 1000;
    if (rounds) state.counters["show_ms"] = (seconds - buildSeconds) / double(rounds) * 1000;
    if (fx.lowerBoundSeconds > 0 && rounds)
        state.counters["ratio_to_lower_bound"] = seconds / double(rounds) / fx.lowerBoundSeconds;
}

} // namespace

// The lower bound runs first: the page's ratio is measured against it.
BENCHMARK(BM_LowerBoundDecodePictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndShowPage)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
