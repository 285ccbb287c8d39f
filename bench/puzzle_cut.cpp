// Cutting a 1024 x 768 picture into 6 x 4 jigsaw pieces: for every cell its knobs chosen to fit
// the cells cut before, then its two off-screen pictures composed (the piece: edge fills, the
// picture within them and the outline; and the outline alone, for the hint), beside one
// render-texture draw of the whole picture into a target of its size: the lower bound of any cut
// that reads every pixel once and writes it once. Both make their targets and wait for the GPU.

#include "HeadlessView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Image.h"
#include "engine/render/GLStateCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "player/canvas/LumekoRenderTexture.h"
#include "player/document/ActionProperties.h"
#include "player/puzzle/LumekoPuzzleUtils.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kColumns = 6;
constexpr int kRows = 4;
constexpr int kPieces = kColumns * kRows;

struct Fixture {
    GLView* view = nullptr;
    RefPtr<Texture2D> picture;
    ActionProperties puzzle;
    double lowerBoundSeconds = 0;
};

// A picture whose every pixel differs from its neighbours, so that nothing is uniform.
RefPtr<Texture2D> patternTexture() {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
            p[0] = uint8_t(x * 5);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(x + y);
            p[3] = 255;
        }
    auto image = makeRef<Image>();
    if (!image->initWithRawData(pixels.data(), pixels.size(), kWidth, kHeight)) std::abort();
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image.get())) std::abort();
    return texture;
}

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        fx->view = openHeadlessView();
        fx->picture = patternTexture();
        fx->puzzle.columns = kColumns;
        fx->puzzle.rows = kRows;
        fx->puzzle.puzzleShape = 0;
        fx->puzzle.hintOpacity = 0.3f;
        fx->puzzle.outLineColor = Color4F(1, 1, 1, 1);
        // The built-in edge pictures are decoded once per run, before either is timed.
        LumekoPuzzleUtils::setImage();
        return fx;
    }();
    return *f;
}

// Cell i's piece: two cells by two around the cell, as the cut frames it.
SpriteFrame* pieceFrame(Texture2D* picture, int i) {
    const float cellW = float(kWidth) / kColumns, cellH = float(kHeight) / kRows;
    const int c = i % kColumns, r = i / kColumns;
    return SpriteFrame::create(picture,
                               Rect(c * cellW - cellW / 2, r * cellH - cellH / 2, 2 * cellW, 2 * cellH));
}

void cutWholePicture(Fixture& fx) {
    std::vector<PPI> cut;
    cut.reserve(kPieces);
    std::vector<RefPtr<LumekoRenderTexture>> targets;
    for (int i = 0; i < kPieces; ++i) {
        PPI ppi = LumekoPuzzleUtils::createRandomPPI(cut, fx.puzzle, i);
        cut.push_back(ppi);
        SpriteFrame* frame = pieceFrame(fx.picture.get(), i);
        LumekoRenderTexture* piece = LumekoPuzzleUtils::getPuzzlePieceTexture(frame, ppi);
        ppi.outlineOnly = true;
        LumekoRenderTexture* outline = LumekoPuzzleUtils::getPuzzlePieceTexture(frame, ppi);
        if (!piece || !outline) std::abort();
        targets.emplace_back(piece);
        targets.emplace_back(outline);
    }
    glFinish();
    AutoreleasePool::current().clear();
}

void drawWholePicture(Fixture& fx) {
    LumekoRenderTexture* target = LumekoRenderTexture::create(kWidth, kHeight);
    RefPtr<Sprite> sprite(Sprite::createWithTexture(fx.picture.get()));
    if (!target || !sprite) std::abort();
    sprite->setPosition(Point(kWidth / 2.0f, kHeight / 2.0f));
    target->begin();
    sprite->visit(Director::getInstance()->getRenderer(), AffineTransform::identity());
    target->end();
    glFinish();
    AutoreleasePool::current().clear();
}

void BM_LowerBoundOneDrawOfThePicture(benchmark::State& state) {
    Fixture& fx = fixture();
    int64_t draws = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        drawWholePicture(fx);
        ++draws;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fx.lowerBoundSeconds = draws ? seconds / double(draws) : 0;
    GLStateCache::invalidate();
}

void BM_CutSixByFour(benchmark::State& state) {
    Fixture& fx = fixture();
    int64_t cuts = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        cutWholePicture(fx);
        ++cuts;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perCut = cuts ? seconds / double(cuts) : 0;
    state.counters["pieces"] = kPieces;
    state.counters["ms_per_piece"] = perCut / kPieces * 1000;
    if (fx.lowerBoundSeconds > 0) state.counters["ratio_to_lower_bound"] = perCut / fx.lowerBoundSeconds;
    GLStateCache::invalidate();
}

} // namespace

// The lower bound runs first: the cut's ratio is measured against it.
BENCHMARK(BM_LowerBoundOneDrawOfThePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutSixByFour)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
