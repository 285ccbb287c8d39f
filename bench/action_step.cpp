// One frame step (clock, scheduler with its action manager, page draw) of a page of 300 image
// elements where every sprite runs a move, a rotation and a jump at once, beside the same frame
// step of the same page with no action running: the lower bound of drawing alone. The two are
// measured in alternating batches on the same page, so both see the same machine state; the
// difference, spread over the 900 running actions, is what one action adds to a frame.

#include "HeadlessView.h"
#include "SamplePage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "player/actions/LumekoJump.h"
#include "player/actions/LumekoMove.h"
#include "player/actions/LumekoRotate.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/document/ActionProperties.h"
#include "player/document/BookProperties.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kElements = 300;
constexpr int kActionsPerSprite = 3;
// Frames per half batch: long enough that starting and stopping the actions is rare, short
// enough that the two halves interleave finely.
constexpr int kBatchFrames = 16;
// The actions outlast every batch, so each measured frame steps all of them.
constexpr float kActionSeconds = 60;

struct Placement {
    Point position;
    float rotationX = 0;
    float rotationY = 0;
};

struct Fixture {
    std::unique_ptr<BookProperties> properties;
    Book* book = nullptr;
    std::vector<LumekoObject*> sprites;
    std::vector<Placement> placements;
    ActionProperties jumpRecord;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        openHeadlessView();
        Director* director = Director::getInstance();
        // Every frame steps the actions by the same 1/60 s, whatever the machine's speed.
        Clock::shared().setMode(Clock::Mode::Virtual);

        fx->properties = parseSamplePage(imagePageXml(kElements, 1, "0.3"));
        fx->book = BookFactory::bookWithProperties(fx->properties.get());
        LumekoPage* page = fx->book ? fx->book->getCurrentPage() : nullptr;
        if (!page) std::abort();
        director->replaceScene(page->getScene());
        director->mainLoop();
        for (const auto& object : *page->objectList(LumekoPage::kAllObjects)) {
            Node* node = object->node();
            if (!node) continue;
            fx->sprites.push_back(object.get());
            fx->placements.push_back({node->getPosition(), node->getRotationX(), node->getRotationY()});
        }
        if (fx->sprites.size() != size_t(kElements)) std::abort();
        fx->jumpRecord.duration = kActionSeconds;
        fx->jumpRecord.jumpHeight = 40;
        AutoreleasePool::current().clear();
        return fx;
    }();
    return *f;
}

void startActions(Fixture& fx) {
    for (LumekoObject* sprite : fx.sprites) {
        Node* node = sprite->node();
        node->runAction(LumekoMove::create(kActionSeconds, Point(120, 30)));
        node->runAction(LumekoRotate::create(kActionSeconds, 360, sprite));
        node->runAction(LumekoJump::actionWithProperties(&fx.jumpRecord, sprite));
    }
    AutoreleasePool::current().clear();
}

// Stops the actions and puts every sprite back, so each batch draws the same picture.
void stopActions(Fixture& fx) {
    for (size_t i = 0; i < fx.sprites.size(); ++i) {
        Node* node = fx.sprites[i]->node();
        node->stopAllActions();
        node->setPosition(fx.placements[i].position);
        node->setRotationX(fx.placements[i].rotationX);
        node->setRotationY(fx.placements[i].rotationY);
    }
}

double framesSeconds(Director* director) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatchFrames; ++i) {
        director->mainLoop();
        glFinish();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PageFrameWithAndWithoutActions(benchmark::State& state) {
    Fixture& fx = fixture();
    Director* director = Director::getInstance();
    double still = 0, moving = 0;
    int64_t batches = 0;
    // Per batch, the frame time the actions added; its median resists the odd slow frame that a
    // busy machine puts into either half.
    std::vector<double> added;
    for (auto _ : state) {
        const double stillSeconds = framesSeconds(director);
        still += stillSeconds;
        startActions(fx);
        const double seconds = framesSeconds(director);
        moving += seconds;
        added.push_back((seconds - stillSeconds) / kBatchFrames);
        if (fx.sprites.front()->node()->getPosition() == fx.placements.front().position) {
            state.SkipWithError("the actions did not move the sprites");
            break;
        }
        stopActions(fx);
        ++batches;
        // The reported time is one frame with the actions running.
        state.SetIterationTime(seconds / kBatchFrames);
    }
    if (!batches) return;
    const double frames = double(batches) * kBatchFrames;
    const double actions = double(kElements) * kActionsPerSprite;
    state.counters["frame_us_without_actions"] = still / frames * 1e6;
    state.counters["frame_us_with_actions"] = moving / frames * 1e6;
    state.counters["ratio_to_drawing_alone"] = still > 0 ? moving / still : 0;
    state.counters["ns_per_action_mean"] = (moving - still) / frames / actions * 1e9;
    std::nth_element(added.begin(), added.begin() + std::ptrdiff_t(added.size() / 2), added.end());
    state.counters["ns_per_action_median"] = added[added.size() / 2] / actions * 1e9;
    state.counters["actions"] = actions;
}

} // namespace

BENCHMARK(BM_PageFrameWithAndWithoutActions)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
