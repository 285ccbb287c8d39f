// The first frame of a turn to a page whose pictures are not in the texture cache (the frame that
// builds the page and draws it), beside the median still frame of the same page: the lower bound of
// any turn, which must at least draw the page. A book of four pages of 200 image elements, each page
// with pictures of its own, turned forwards round and round with no transition. Before each turn
// the page is shown for a number of idle frames (the argument), as a reader looks at a page before
// turning it; with 0 the page is turned on from the frame that first showed it, so nothing of the
// destination was uploaded ahead: at most decoded, two turns away, while the page before was shown.

#include "HeadlessView.h"
#include "SamplePage.h"
#include "SideBySide.h"
#include "Smoke.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/PictureLoader.h"
#include "engine/scene/TextureCache.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/LumekoPage.h"
#include "player/book/PagePictures.h"
#include "player/book/PageScene.h"
#include "player/document/ActionProperties.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kElements = 200;
constexpr int kStillFrames = 15;

struct Fixture {
    std::unique_ptr<BookProperties> properties;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        openHeadlessView();
        fx->properties = parseSampleXml(pictureBookXml(kElements, 0));
        Book* book = BookFactory::bookWithProperties(fx->properties.get());
        if (!book->getCurrentPage()) std::abort();
        Director::getInstance()->runWithScene(book->getCurrentPage()->getScene());
        Director::getInstance()->mainLoop();
        return fx;
    }();
    return *f;
}

void BM_TurnFrameBesideStillFrame(benchmark::State& state) {
    fixture();
    Book* book = Book::sharedBook();
    const int idleFrames = int(state.range(0));
    SideBySide times;
    ActionProperties turn;
    turn.pageTransitionType = 0;
    turn.duration = 0;
    for (auto _ : state) {
        for (int i = 0; i < idleFrames; ++i)
            drawFrame();
        if (idleFrames == 0) {
            turn.destPageNumber = (book->currentPageNumber() + 1) % kPageCount;
            book->goToPage(&turn);
            drawFrame();
        }
        turn.destPageNumber = (book->currentPageNumber() + 1) % kPageCount;
        times.addMeasured(SideBySide::seconds([&] {
            book->goToPage(&turn);
            drawFrame();
        }));
        if (book->currentPageNumber() != turn.destPageNumber) std::abort();
        std::vector<double> still;
        for (int i = 0; i < kStillFrames; ++i)
            still.push_back(SideBySide::seconds(drawFrame));
        times.addLowerBound(SideBySide::median(still));
    }
    times.report(state, "turn_frame");
    state.counters["cached_textures"] = double(TextureCache::getInstance()->getTextureCount());
    state.counters["texture_MiB"] = double(Texture2D::getGLBytesInUse()) / double(1 << 20);
    state.counters["draw_calls"] = Director::getInstance()->getLastFrameDrawCalls();
}

// Turns made in a row, each on the frame after the page before was first shown, after the page was
// shown still: the first two find their pictures uploaded or decoded while it was, the ones after
// them (measured) only what the workers decoded during the turns before. Also how many pictures
// the GL thread decoded itself in the measured turns.
void BM_TurnsInARowBesideStillFrame(benchmark::State& state) {
    fixture();
    Book* book = Book::sharedBook();
    const PictureLoader& loader = book->getPictures().loader();
    constexpr int kTurns = kPageCount;
    SideBySide times;
    ActionProperties turn;
    turn.pageTransitionType = 0;
    turn.duration = 0;
    size_t decodedHere = 0;
    for (auto _ : state) {
        std::vector<double> still;
        for (int i = 0; i < kStillFrames; ++i)
            still.push_back(SideBySide::seconds(drawFrame));
        times.addLowerBound(SideBySide::median(still));
        for (int n = 0; n < kTurns; ++n) {
            turn.destPageNumber = (book->currentPageNumber() + 1) % kPageCount;
            const size_t before = loader.decodedHere();
            const double seconds = SideBySide::seconds([&] {
                book->goToPage(&turn);
                drawFrame();
            });
            if (book->currentPageNumber() != turn.destPageNumber) std::abort();
            if (n < 2) continue;
            times.addMeasured(seconds);
            decodedHere += loader.decodedHere() - before;
        }
    }
    times.report(state, "turn_frame");
    state.counters["decoded_on_gl_thread_per_turn"] =
        double(decodedHere) / double(state.iterations() * (kTurns - 2));
}

} // namespace

BENCHMARK(BM_TurnFrameBesideStillFrame)
    ->Arg(60)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Smoke::rounds(24));
BENCHMARK(BM_TurnsInARowBesideStillFrame)->Unit(benchmark::kMillisecond)->Iterations(Smoke::rounds(24));

BENCHMARK_MAIN();
