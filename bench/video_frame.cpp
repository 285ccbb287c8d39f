// One picture of a 1024 x 576 clip a frame, as the desktop player's video view plays it: decoded,
// converted to RGBA, uploaded into its texture and drawn in a frame of the director (clear, scene,
// present), beside decoding the same pictures alone, the part no player can skip. Between them,
// decoding and converting shows the conversion's share, and a frame without the video, waited for
// until drawn, the floor of any frame. The clip has 60 pictures a second, so every frame (1/60 s)
// brings a new one.
//
// The frames run as the player runs them: the present hands the frame to the GPU (here the
// software rasteriser's threads) without waiting, so it is drawn while the next picture decodes,
// and the next upload into the texture waits until it has been. The run's time includes waiting
// for its last frame, so every picture is decoded and drawn within it: the time per picture is
// what a clip can have to keep up. Besides wall time each reports the process's processor time per
// picture (process_cpu_us), the rasteriser's threads included, which a busy machine disturbs less.

#include "HeadlessView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "hosts/desktop/VideoDecoder.h"
#include "hosts/desktop/VideoView.h"
#include "tests/support/ClipWriter.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60;

struct Fixture {
    std::vector<unsigned char> clip;
    double decodeSeconds = 0; // per picture, from the decoding-alone run
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        openHeadlessView();
        ClipSpec spec;
        spec.width = 1024;
        spec.height = 576;
        spec.fps = 60;
        spec.pictures = 120;
        spec.keyInterval = 60;
        spec.flat = false;
        spec.encoder = "libx264";
        fx->clip = writeClip(spec);
        if (fx->clip.empty()) {
            spec.encoder = "mpeg4";
            fx->clip = writeClip(spec);
        }
        if (fx->clip.empty()) std::abort();
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->mainLoop();
        return fx;
    }();
    return *f;
}

// Runs `picture` once per iteration; `rewind` (untimed) when the clip has run out; `drain` (timed)
// after the last.
template <class Picture, class AtEnd, class Rewind, class Drain>
double perPicture(benchmark::State& state, Picture picture, AtEnd atEnd, Rewind rewind, Drain drain) {
    int64_t pictures = 0;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        timespec c0, c1;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
        const auto start = std::chrono::steady_clock::now();
        picture();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
        cpu += double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9;
        ++pictures;
        if (atEnd()) {
            state.PauseTiming();
            rewind();
            state.ResumeTiming();
        }
    }
    timespec c0, c1;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    const auto start = std::chrono::steady_clock::now();
    drain();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    cpu += double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9;
    state.counters["process_cpu_us"] = pictures ? cpu / double(pictures) * 1e6 : 0;
    return pictures ? seconds / double(pictures) : 0;
}

// Steps a decoder through the clip one frame's time per iteration, converting each picture when
// `convert`; the time per picture.
double stepDecoder(benchmark::State& state, bool convert) {
    VideoDecoder decoder;
    std::string error;
    if (!decoder.open(fixture().clip, error)) std::abort();
    double at = 0;
    return perPicture(
        state,
        [&] {
            decoder.showAt(at += kStep);
            if (convert) benchmark::DoNotOptimize(decoder.pixels());
        },
        [&] { return decoder.isAtEnd(); }, [&] { decoder.showAt(at = 0); }, [] {});
}

void BM_DecodeAlone(benchmark::State& state) {
    fixture().decodeSeconds = stepDecoder(state, false);
}

void BM_DecodeAndConvert(benchmark::State& state) {
    const double seconds = stepDecoder(state, true);
    if (fixture().decodeSeconds > 0) state.counters["ratio_to_decoding"] = seconds / fixture().decodeSeconds;
}

void BM_DecodeAndDraw(benchmark::State& state) {
    Fixture& fx = fixture();
    Director* director = Director::getInstance();
    VideoView view;
    VideoRequest request;
    request.path = "bench.avi";
    request.bytes = fx.clip;
    request.x = 0, request.y = 96, request.width = 1024, request.height = 576;
    request.autoplay = true;
    view.show(std::move(request));
    const double seconds = perPicture(
        state,
        [&] {
            view.update();
            director->mainLoop();
        },
        [&] { return view.hasEnded(); },
        [&] {
            view.play();
            AutoreleasePool::current().clear();
        },
        [] { glFinish(); });
    if (fx.decodeSeconds > 0) state.counters["ratio_to_decoding"] = seconds / fx.decodeSeconds;
    view.hide();
}

// The director's frame of the same empty page without the video: the floor under drawing.
void BM_FrameWithoutVideo(benchmark::State& state) {
    fixture();
    Director* director = Director::getInstance();
    perPicture(
        state,
        [&] {
            director->mainLoop();
            glFinish();
        },
        [] { return false; }, [] {}, [] {});
}

} // namespace

// Decoding alone runs first: the others are measured against it.
BENCHMARK(BM_DecodeAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndConvert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutVideo)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
