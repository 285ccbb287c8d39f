// One picture of a 1024 x 576 clip a frame, as the desktop player's video view plays it: decoded
// and converted to RGBA on the view's decoding thread, a few pictures ahead, then uploaded into its
// texture and drawn in a frame of the director (clear, scene, present), beside decoding the same
// pictures alone, in place, the part no player can skip. The clip has 60 pictures a second and the
// clock is the virtual one of headless runs, so every frame (1/60 s) brings a new picture.
// Decoding and converting shows the conversion's share, and a frame without the video, waited for
// until drawn, the floor of any frame.
//
// The view's frames run as the player runs them, pipelined: the decoding thread makes the next
// pictures while the GL thread uploads and draws the current one, and the present hands a frame
// to the GPU (here the software rasteriser's threads) without waiting, so it is drawn while the
// next one is uploaded. A round of the view starts with the decoding thread resting, as many
// pictures ahead as it makes, and ends when its last frame is drawn and the thread rests again:
// every picture of the round is decoded, converted, uploaded and drawn within the round's time,
// and no more. The time per picture is the player's throughput, what a clip's pictures may take
// for the player to keep up. Besides wall time the process's processor time per picture
// (process_cpu_us) is reported, the decoding and rasteriser threads included: on a machine whose
// cores are all busy, wall time tends to it.

#include "HeadlessView.h"
#include "Smoke.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "hosts/desktop/VideoDecoder.h"
#include "hosts/desktop/VideoFrameQueue.h"
#include "hosts/desktop/VideoView.h"
#include "tests/support/ClipWriter.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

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
        // As in headless runs: each frame moves the clip on by 1/60 s, one picture, however long
        // the frame took (on the real clock a slow frame would skip pictures it then does not draw).
        Clock::shared().setMode(Clock::Mode::Virtual);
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
        // The player's pages draw with the depth test on (from the first page turn).
        Director::getInstance()->setDepthTest(true);
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->mainLoop();
        return fx;
    }();
    return *f;
}

// Wall and process processor seconds of what was timed.
struct Spent {
    double wall = 0, cpu = 0;

    template <class Work> void add(Work work) {
        timespec c0, c1;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
        const auto start = std::chrono::steady_clock::now();
        work();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
        cpu += double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9;
    }
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// A decoder of the benchmark's clip stepped one frame's time at a time, back to the start (untimed
// by the caller) when it has run out.
struct SteppedDecoder {
    VideoDecoder decoder;
    double at = 0;

    SteppedDecoder() {
        std::string error;
        if (!decoder.open(fixture().clip, error)) std::abort();
    }
    void step() { decoder.showAt(at += kStep); }
    bool hasRoomFor(int pictures) const {
        return !decoder.isAtEnd() && at + pictures * kStep <= clipSeconds();
    }
    void rewind() { decoder.showAt(at = 0); }
    double clipSeconds() const { return decoder.duration() > 0 ? decoder.duration() : 1e9; }
};

// Steps a decoder through the clip one picture per iteration, converting each when `convert`;
// the wall seconds per picture.
double stepDecoder(benchmark::State& state, bool convert) {
    SteppedDecoder stepped;
    Spent spent;
    for (auto _ : state) {
        spent.add([&] {
            stepped.step();
            if (convert) benchmark::DoNotOptimize(stepped.decoder.pixels());
        });
        if (stepped.decoder.isAtEnd()) {
            state.PauseTiming();
            stepped.rewind();
            state.ResumeTiming();
        }
    }
    const double pictures = double(std::max<int64_t>(1, state.iterations()));
    state.counters["process_cpu_us"] = spent.cpu / pictures * 1e6;
    return spent.wall / pictures;
}

void BM_DecodeAlone(benchmark::State& state) {
    fixture().decodeSeconds = stepDecoder(state, false);
}

void BM_DecodeAndConvert(benchmark::State& state) {
    const double seconds = stepDecoder(state, true);
    if (fixture().decodeSeconds > 0) state.counters["ratio_to_decoding"] = seconds / fixture().decodeSeconds;
}

// Pictures of each side in a round.
constexpr int kRoundPictures = 30;
// Pictures the view's decoding thread may have made beyond the round's last.
constexpr int kAheadPictures = VideoFrameQueue::kAhead + 1;

// Each iteration is a round of two halves: kRoundPictures pictures decoded alone, then as many
// frames of the view, the last one waited for until drawn and the decoding thread until it rests. Alternating
// keeps a shared machine's load alike on both; the counters are per picture, medians over the rounds
// (drawn_us, decoding_us and their ratio; process_cpu_us is the drawn side's).
void BM_DecodeAndDraw(benchmark::State& state) {
    Director* director = Director::getInstance();
    SteppedDecoder alone;
    VideoView view;
    VideoRequest request;
    request.path = "bench.avi";
    request.bytes = fixture().clip;
    request.x = 0, request.y = 96, request.width = 1024, request.height = 576;
    request.autoplay = true;
    view.show(std::move(request));
    std::vector<double> drawn, decoded, drawnCpu;
    for (auto _ : state) {
        state.PauseTiming();
        if (!alone.hasRoomFor(kRoundPictures)) alone.rewind();
        if (view.hasEnded() ||
            view.position() + (kRoundPictures + kAheadPictures) * kStep > alone.clipSeconds()) {
            view.seek(0);
            view.play();
            director->mainLoop();
            glFinish();
            AutoreleasePool::current().clear();
        }
        view.waitForDecoding();
        state.ResumeTiming();
        Spent decoding, drawing;
        decoding.add([&] {
            for (int i = 0; i < kRoundPictures; ++i)
                alone.step();
        });
        drawing.add([&] {
            for (int i = 0; i < kRoundPictures; ++i) {
                view.update();
                director->mainLoop();
            }
            glFinish();
            view.waitForDecoding();
        });
        decoded.push_back(decoding.wall / kRoundPictures);
        drawn.push_back(drawing.wall / kRoundPictures);
        drawnCpu.push_back(drawing.cpu / kRoundPictures);
    }
    const double drawnSeconds = median(drawn), decodedSeconds = median(decoded);
    state.counters["drawn_us"] = drawnSeconds * 1e6;
    state.counters["decoding_us"] = decodedSeconds * 1e6;
    state.counters["process_cpu_us"] = median(drawnCpu) * 1e6;
    if (decodedSeconds > 0) state.counters["ratio_to_decoding"] = drawnSeconds / decodedSeconds;
    view.hide();
}

// The director's frame of the same empty page without the video, waited for until drawn: the
// floor under drawing.
void BM_FrameWithoutVideo(benchmark::State& state) {
    fixture();
    Director* director = Director::getInstance();
    Spent spent;
    for (auto _ : state)
        spent.add([&] {
            director->mainLoop();
            glFinish();
        });
    state.counters["process_cpu_us"] = spent.cpu / double(std::max<int64_t>(1, state.iterations())) * 1e6;
}

} // namespace

// Decoding alone runs first: the others are measured against it.
BENCHMARK(BM_DecodeAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndConvert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndDraw)->Iterations(Smoke::rounds(16))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithoutVideo)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
