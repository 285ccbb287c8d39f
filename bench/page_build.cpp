// Building one page of 200 image elements drawn from 10 pictures (page factory, node factory,
// pictures read, decoded and uploaded into the texture cache), beside only decoding those 10
// picture files, which any player must do before it can show the page: the lower bound. Also the
// build with the page's first frame (scene switch and drawing). Every round starts from a cold
// texture cache. The allocator is set as lumeko-player sets it (LUMEKO_ALLOCATOR_KEEP_MB=0 measures
// it as it comes).

#include "HeadlessView.h"
#include "SamplePage.h"
#include "SideBySide.h"
#include "Smoke.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/AllocatorTuning.h"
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

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr int kElements = 200;

struct Fixture {
    std::string folder;
    std::unique_ptr<BookProperties> properties;
};

Fixture& fixture() {
    static Fixture* f = [] {
        AllocatorTuning::apply();
        auto* fx = new Fixture();
        openHeadlessView();

        fx->folder = sampleBookFolder();
        fx->properties = parseSamplePage(imagePageXml(kElements, 2, "0.5"));
        return fx;
    }();
    return *f;
}

void decodePictures(const Fixture& fx) {
    for (const char* name : kSamplePictures) {
        Image image;
        benchmark::DoNotOptimize(image.initWithImageFile(fx.folder + "images/" + name));
    }
}

void BM_BuildPageBesideDecodingItsPictures(benchmark::State& state) {
    Fixture& fx = fixture();
    Director* director = Director::getInstance();
    SideBySide build, buildAndShow;
    size_t nodes = 0;
    unsigned drawCalls = 0;
    for (auto _ : state) {
        const double decode = SideBySide::seconds([&] { decodePictures(fx); });
        build.addLowerBound(decode);
        buildAndShow.addLowerBound(decode);
        LumekoPage* page = nullptr;
        const double built = SideBySide::seconds(
            [&] { page = BookFactory::bookWithProperties(fx.properties.get())->getCurrentPage(); });
        if (!page) std::abort();
        const double shown = SideBySide::seconds([&] {
            director->replaceScene(page->getScene());
            director->mainLoop();
            glFinish();
        });
        build.addMeasured(built);
        buildAndShow.addMeasured(built + shown);

        state.PauseTiming();
        nodes = page->objectList(LumekoPage::kAllObjects)->size();
        drawCalls = director->getLastFrameDrawCalls();
        // Leave the page and empty the cache, so the next round starts cold as this one did.
        director->replaceScene(Scene::create());
        director->mainLoop();
        Book::destroyBook();
        AutoreleasePool::current().clear();
        TextureCache::getInstance()->removeAllTextures();
        state.ResumeTiming();
    }
    build.report(state, "build");
    state.counters["build_and_first_frame_ms"] = SideBySide::median(buildAndShow.measured()) * 1000;
    state.counters["objects"] = double(nodes);
    state.counters["pictures"] = kSamplePictureCount;
    state.counters["draw_calls"] = drawCalls;
}

} // namespace

BENCHMARK(BM_BuildPageBesideDecodingItsPictures)->Unit(benchmark::kMillisecond)->MinTime(Smoke::minTime(2.0));

BENCHMARK_MAIN();
