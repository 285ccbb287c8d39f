// Every frame of every page transition of one second between the first two pages of the sample
// book at 1024 x 768, on the virtual clock (60 frames a transition), with the software rasteriser
// on 4 threads unless LP_NUM_THREADS says otherwise. Reports per kind the median and 95th
// percentile frame and how many frames took longer than a 60 Hz display allows, beside the median
// still frame of the pages (the lower bound: a transition draws at least one page).

#include "HeadlessView.h"
#include "SamplePage.h"
#include "SideBySide.h"
#include "Smoke.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/book/PageTransition.h"
#include "player/document/ActionProperties.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kTurnsPerKind = 4;
constexpr double kDisplayFrameSeconds = 1.0 / 60;

struct Fixture {
    std::unique_ptr<BookProperties> properties;
    double stillFrameSeconds = 0;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        openHeadlessView();
        Clock::shared().setMode(Clock::Mode::Virtual);
        fx->properties = parseSampleBook();
        Book* book = BookFactory::bookWithProperties(fx->properties.get());
        if (!book->getCurrentPage() || book->getPageCount() < 2) std::abort();
        Director::getInstance()->runWithScene(book->getCurrentPage()->getScene());
        // The page's appearing actions end before anything is measured.
        for (int i = 0; i < 180; ++i)
            drawFrame();
        std::vector<double> still;
        for (int i = 0; i < 30; ++i)
            still.push_back(SideBySide::seconds(drawFrame));
        fx->stillFrameSeconds = SideBySide::median(still);
        return fx;
    }();
    return *f;
}

void BM_TransitionFrames(benchmark::State& state) {
    Fixture& fx = fixture();
    const int kind = int(state.range(0));
    Book* book = Book::sharedBook();
    std::vector<double> frames;
    for (auto _ : state) {
        ActionProperties turn;
        turn.destPageNumber = book->currentPageNumber() == 0 ? 1 : 0;
        turn.pageTransitionType = kind;
        turn.duration = 1;
        book->goToPage(&turn);
        do {
            frames.push_back(SideBySide::seconds(drawFrame));
        } while (!pageShown() && frames.size() < 10000);
        // The page settles (its appearing actions) before the next turn.
        state.PauseTiming();
        for (int i = 0; i < 60; ++i)
            drawFrame();
        state.ResumeTiming();
    }
    int slow = 0;
    for (double s : frames)
        slow += s > kDisplayFrameSeconds;
    state.counters["frames"] = double(frames.size());
    state.counters["over_16.7ms"] = slow;
    state.counters["median_ms"] = SideBySide::median(frames) * 1000;
    state.counters["p95_ms"] = SideBySide::percentile(frames, 0.95) * 1000;
    state.counters["still_frame_ms"] = fx.stillFrameSeconds * 1000;
    if (fx.stillFrameSeconds > 0)
        state.counters["p95_to_still_frame"] = SideBySide::percentile(frames, 0.95) / fx.stillFrameSeconds;
}

void kinds(benchmark::internal::Benchmark* b) {
    // 0 and 11 replace the page at once: no transition frames.
    for (int kind = 1; kind < PageTransition::kKindCount; ++kind)
        if (kind != 11) b->Arg(kind);
}

} // namespace

BENCHMARK(BM_TransitionFrames)
    ->Apply(kinds)
    ->Iterations(Smoke::rounds(kTurnsPerKind))
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The figures are asked for at four raster threads.
    setenv("LP_NUM_THREADS", "4", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
