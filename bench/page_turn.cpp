// The first frame of a turn to a page whose pictures are not in the texture cache (the frame that
// builds the page and draws it), beside the median still frame of the same page: the lower bound of
// any turn, which must at least draw the page. A book of four pages of 200 image elements, each page
// with pictures of its own, turned forwards round and round with no transition. Before each turn
// the page is shown for a number of idle frames (the argument), as a reader looks at a page before
// turning it; with 0 the page is turned on from the frame that first showed it, so nothing of the
// destination was uploaded ahead: at most decoded, two turns away, while the page before was shown.
// The same with busy backgrounds, gradients and noise as photographs are, which take several
// milliseconds each to decode where the sample's flat colours take a fraction of one.

#include "HeadlessView.h"
#include "SamplePage.h"
#include "SideBySide.h"
#include "Smoke.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Image.h"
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

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kElements = 200;
constexpr int kStillFrames = 15;

// The sample book's pictures copied into a folder of the build, each page's background replaced by
// a busy picture of its own.
std::string busyPicturesFolder() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(LUMEKO_BINARY_DIR) / "bench-scratch" / "page-turn-busy";
    fs::create_directories(folder / "images");
    for (const auto& file : fs::directory_iterator(fs::path(sampleBookFolder()) / "images"))
        if (file.is_regular_file())
            fs::copy_file(file.path(), folder / "images" / file.path().filename(),
                          fs::copy_options::overwrite_existing);
    constexpr int kWidth = 1024, kHeight = 768;
    for (int page = 0; page < kPageCount; ++page) {
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4, 255);
        uint32_t noise = 977u * uint32_t(page + 1);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            noise = noise * 1664525u + 1013904223u;
            const int x = int(i / 4 % kWidth), y = int(i / 4 / kWidth);
            rgba[i] = uint8_t(x / 4 + 40 * page + (noise >> 29));
            rgba[i + 1] = uint8_t(y / 3 + ((noise >> 24) & 7));
            rgba[i + 2] = uint8_t((x + y) / 7 + ((noise >> 20) & 15));
        }
        auto image = makeRef<Image>();
        if (!image->initWithPixels(std::move(rgba), kWidth, kHeight) ||
            !image->saveToFile((folder / "images" / kPagePictureSets[page][8]).string()))
            std::abort();
    }
    return folder.string() + "/";
}

// The book of the benchmark, opened on its first page: with the sample's pictures or busy ones.
void openBook(bool busyPictures) {
    static std::unique_ptr<BookProperties> properties;
    static int opened = -1;
    if (opened == int(busyPictures)) return;
    if (opened < 0) openHeadlessView();
    Book::destroyBook();
    AutoreleasePool::current().clear();
    TextureCache::getInstance()->removeAllTextures();
    properties = parseSampleXml(pictureBookXml(kElements, 0),
                                busyPictures ? busyPicturesFolder() : sampleBookFolder());
    Book* book = BookFactory::bookWithProperties(properties.get());
    if (!book->getCurrentPage()) std::abort();
    Director* director = Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(book->getCurrentPage()->getScene());
    else
        director->runWithScene(book->getCurrentPage()->getScene());
    director->mainLoop();
    opened = int(busyPictures);
}

void turnFrames(benchmark::State& state, bool busyPictures) {
    openBook(busyPictures);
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

void BM_TurnFrameBesideStillFrame(benchmark::State& state) {
    turnFrames(state, false);
}

void BM_TurnFrameWithBusyPicturesBesideStillFrame(benchmark::State& state) {
    turnFrames(state, true);
}

// Turns made in a row, each on the frame after the page before was first shown, after the page was
// shown still: the first two find their pictures uploaded or decoded while it was, the ones after
// them (measured) only what the workers decoded during the turns before. The book with busy
// backgrounds (argument 1) or the sample's (0). Also how many pictures the GL thread decoded
// itself in the measured turns.
void BM_TurnsInARowBesideStillFrame(benchmark::State& state) {
    openBook(state.range(0) != 0);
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
BENCHMARK(BM_TurnFrameWithBusyPicturesBesideStillFrame)
    ->Arg(60)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Smoke::rounds(24));
BENCHMARK(BM_TurnsInARowBesideStillFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Smoke::rounds(24));

BENCHMARK_MAIN();
