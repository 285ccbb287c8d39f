// The step in which a repeat of a long zero-length cycle plays out (a blink of 9999 cycles and no
// duration, repeated 9999 times: 10^8 updates asked for at one instant) beside its lower bound, the
// same cycle played once. Both are built fresh and stepped in alternating iterations on the same
// node; the ratio says how many cycles' worth of work the repeat still does in its one step.

#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace engine;

namespace {

constexpr int kCycles = 9999;
constexpr unsigned kRepeats = 9999;

// What a blink builds: per cycle a pause, a toggle, a pause, a toggle.
FiniteTimeAction* blinkCycles() {
    std::vector<FiniteTimeAction*> steps;
    steps.reserve(size_t(kCycles) * 4);
    for (int i = 0; i < kCycles * 2; ++i) {
        steps.push_back(DelayTime::create(0));
        steps.push_back(CallFuncN::create([](Node* node) { node->setVisible(!node->isVisible()); }));
    }
    return Sequence::create(steps);
}

double stepSeconds(Node* node, FiniteTimeAction* action) {
    node->runAction(action);
    const auto start = std::chrono::steady_clock::now();
    EngineContext::scheduler()->update(1.0f / 60);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    AutoreleasePool::current().clear();
    return seconds;
}

void BM_RepeatOfZeroLengthCyclesBesideOneCycle(benchmark::State& state) {
    EngineContext::reset();
    RefPtr<Node> node = makeRef<Node>();
    node->onEnter();
    double once = 0, repeated = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        once += stepSeconds(node.get(), blinkCycles());
        const double seconds = stepSeconds(node.get(), Repeat::create(blinkCycles(), kRepeats));
        repeated += seconds;
        if (node->getNumberOfRunningActions() != 0) {
            state.SkipWithError("the repeat did not end in its one step");
            break;
        }
        ++rounds;
        state.SetIterationTime(seconds);
    }
    node->onExit();
    if (!rounds) return;
    state.counters["ms_one_cycle_run"] = once / double(rounds) * 1e3;
    state.counters["ms_repeated_9999_times"] = repeated / double(rounds) * 1e3;
    state.counters["ratio_to_one_run"] = once > 0 ? repeated / once : 0;
}

} // namespace

BENCHMARK(BM_RepeatOfZeroLengthCyclesBesideOneCycle)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
