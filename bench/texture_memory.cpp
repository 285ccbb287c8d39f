// Memory of the sample book. The tour's page turns (books/sample/tour.script, each page shown for
// two seconds): the GL texture memory at the end beside the bytes that the pictures of the pages
// kept take decoded (width x height x 4 each), the lower bound of any player that keeps those
// pages' pictures as textures; the pages kept are the current and previous page and the pages a
// turn can reach from the current one. Then 500 more turns: the resident memory of the process
// every 100 turns, which must stay flat.

#include "HeadlessView.h"
#include "SamplePage.h"
#include "Smoke.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture2D.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/BookStorage.h"
#include "player/book/LumekoPage.h"
#include "player/book/PagePictures.h"
#include "player/book/PageScene.h"
#include "player/document/ActionProperties.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// The tour's turns: destination page and transition kind.
constexpr int kTourTurns[][2] = {{1, 23}, {2, 6},  {3, 17}, {4, 19}, {5, 21}, {0, 23}, {1, 23},
                                 {0, 10}, {1, 23}, {2, 6},  {3, 17}, {4, 19}, {3, 22}, {2, 16},
                                 {1, 14}, {0, 13}, {1, 23}, {2, 6},  {0, 1}};
constexpr int kShownFrames = 120;
constexpr double kMiB = 1024.0 * 1024.0;

std::unique_ptr<BookProperties>& properties() {
    static std::unique_ptr<BookProperties> p;
    return p;
}

Book* openSampleBook() {
    if (!properties()) {
        openHeadlessView();
        Clock::shared().setMode(Clock::Mode::Virtual);
        properties() = parseSampleBook();
        Book* book = BookFactory::bookWithProperties(properties().get());
        if (!book->getCurrentPage()) std::abort();
        Director::getInstance()->runWithScene(book->getCurrentPage()->getScene());
    }
    return Book::sharedBook();
}

void turn(Book* book, int page, int kind, float duration, int shownFrames) {
    ActionProperties action;
    action.destPageNumber = page;
    action.pageTransitionType = kind;
    action.duration = duration;
    book->goToPage(&action);
    for (int i = 0; i < 10000 && !pageShown(); ++i)
        drawFrame();
    for (int i = 0; i < shownFrames; ++i)
        drawFrame();
}

// Decoded bytes of the distinct pictures of the pages.
double pictureBytes(Book* book, const std::vector<int>& pages) {
    std::set<std::string> names;
    for (int page : pages)
        for (const std::string& name : PagePictures::namesOf(book->getPages()[size_t(page)]))
            names.insert(name);
    double bytes = 0;
    for (const std::string& name : names) {
        std::vector<unsigned char> data;
        if (!FileUtils::getInstance()->getFileData(sampleBookFolder() + name, data)) continue;
        int w = 0, h = 0;
        if (Image::readHeaderSize(data.data(), data.size(), Image::detectFormat(data.data(), data.size()), w,
                                  h))
            bytes += double(w) * double(h) * 4;
    }
    return bytes;
}

double residentBytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

void BM_TourTextureMemory(benchmark::State& state) {
    Book* book = openSampleBook();
    for (auto _ : state) {
        const int shown = Smoke::rounds(kShownFrames);
        for (int i = 0; i < shown; ++i)
            drawFrame();
        for (const auto& t : kTourTurns)
            turn(book, t[0], t[1], 1.0f, shown);
    }
    const int current = book->currentPageNumber();
    std::vector<int> kept = {current};
    if (LumekoPage* previous = book->getPreviousPage()) kept.push_back(previous->getPageNumber());
    const std::vector<int> shownOnly = kept;
    std::vector<int> ahead = PagePictures::reachableFrom(book->getPages(), current);
    if (ahead.size() > PagePictures::kMaxPagesAhead) ahead.resize(PagePictures::kMaxPagesAhead);
    kept.insert(kept.end(), ahead.begin(), ahead.end());
    const double textures = double(Texture2D::getGLBytesInUse());
    const double keptPictures = pictureBytes(book, kept), shownPictures = pictureBytes(book, shownOnly);
    state.counters["texture_MiB"] = textures / kMiB;
    state.counters["kept_pictures_MiB"] = keptPictures / kMiB;
    state.counters["ratio_to_kept_pictures"] = keptPictures > 0 ? textures / keptPictures : 0;
    state.counters["current_and_previous_pictures_MiB"] = shownPictures / kMiB;
    state.counters["kept_pages"] = double(std::set<int>(kept.begin(), kept.end()).size());
}

void BM_ResidentMemoryOver500Turns(benchmark::State& state) {
    Book* book = openSampleBook();
    const int pages = book->getPageCount();
    for (auto _ : state) {
        const int turns = Smoke::on() ? 10 : 500;
        for (int n = 1; n <= turns; ++n) {
            // Round the pages with every transition kind in turn, quickly.
            turn(book, (book->currentPageNumber() + 1) % pages, n % 24, 0.1f, 2);
            if (n % 100 == 0) state.counters["rss_MiB_after_" + std::to_string(n)] = residentBytes() / kMiB;
        }
    }
    state.counters["texture_MiB"] = double(Texture2D::getGLBytesInUse()) / kMiB;
}

} // namespace

BENCHMARK(BM_TourTextureMemory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ResidentMemoryOver500Turns)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
