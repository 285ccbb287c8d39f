#include "ProgramRun.h"
#include "engine/platform/LeakCheckSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

// Long headless runs must not grow. The player's resident memory (the GL driver's included, which
// no leak checker sees) is read every 10 ms while it plays; what it typically holds (the median)
// in the last tenth of the run may be at most 5 % above what it held just after the first tenth.
// Windows of equal length keep the allocator's ups and downs from favouring either side.
namespace {

constexpr int kSampleEveryMs = 10;

struct LongRun {
    const char* name;
    const char* book;
    bool screenshot;
    int frames;
    // Page turns the run must have made at least (each turn of the turning book takes 3 frames).
    size_t turns;
};

void PrintTo(const LongRun& run, std::ostream* out) {
    *out << run.name;
}

const LongRun kRuns[] = {
    {"FramesOfOneSprite", "one_sprite", false, 10000, 0},
    {"FramesOfOneSpriteWithAScreenshot", "one_sprite", true, 10000, 0},
    {"PageTurnsBackAndForth", "turn_on_appear", false, 1500, 500},
};

// VmRSS of a running process in KiB; 0 once it is gone.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

struct Played {
    ProgramOutput output;
    // Read every kSampleEveryMs while the player ran.
    std::vector<long> residentKiB;
};

Played play(const LongRun& run) {
    std::vector<std::string> args = {LUMEKO_PLAYER_BINARY, "--headless", "--size", "320x240", "--trace", "-"};
    args.insert(args.end(), {"--frames", std::to_string(run.frames)});
    const std::string scratch = scratchFolder(std::string("memory-") + run.name);
    if (run.screenshot) {
        args.push_back("--screenshot");
        args.push_back(scratch + "last.png");
    }
    args.push_back(stageFixtureBook(run.book, scratch));
    Played played;
    auto nextSample = std::chrono::steady_clock::now();
    const OutputWatch sample = [&](pid_t pid, const std::string&) {
        // The watch also runs whenever the trace grows; samples stay evenly spaced in time.
        const auto now = std::chrono::steady_clock::now();
        if (now < nextSample) return;
        nextSample = now + std::chrono::milliseconds(kSampleEveryMs);
        if (const long kib = residentKiB(pid)) played.residentKiB.push_back(kib);
    };
    played.output = runProgram(args, sample, kSampleEveryMs);
    return played;
}

// The median of samples [from, to).
long median(const std::vector<long>& samples, size_t from, size_t to) {
    std::vector<long> window(samples.begin() + long(from), samples.begin() + long(to));
    std::nth_element(window.begin(), window.begin() + long(window.size() / 2), window.end());
    return window[window.size() / 2];
}

class MemoryGrowth : public ::testing::TestWithParam<LongRun> {};

TEST_P(MemoryGrowth, StaysFlatOverALongRun) {
    // The sanitizer's quarantine holds freed memory back for a while: resident figures say nothing.
    if (engine::kAddressSanitizer)
        GTEST_SKIP() << "resident memory is not measured under the address sanitizer";
    // glibc raises its threshold for giving a large block a mapping of its own once such a block
    // is freed; from then on each turn's render target (3 MB) comes from the heap, whose top moves
    // in steps of that size. Held at its default, resident memory follows what the player holds.
    setenv("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=131072", 1);
    const LongRun& run = GetParam();
    const Played played = play(run);
    ASSERT_EQ(played.output.status, 0) << played.output.err;
    EXPECT_EQ(played.output.err, "") << "the book does not play cleanly";
    bool valid = true;
    const std::vector<JsonValue> trace = readTrace(played.output.out, {"ev"}, valid);
    EXPECT_GE(traceEvents(trace, "transition").size(), run.turns);

    const std::vector<long>& samples = played.residentKiB;
    const size_t tenth = samples.size() / 10;
    ASSERT_GE(tenth, 10u) << "too short a run to measure: " << samples.size() << " samples";
    const long early = median(samples, tenth, 2 * tenth);
    const long late = median(samples, samples.size() - tenth, samples.size());
    RecordProperty("early_kib", std::to_string(early));
    RecordProperty("late_kib", std::to_string(late));
    EXPECT_LT(double(late), 1.05 * double(early)) << "resident memory " << early << " KiB after a tenth of "
                                                  << run.frames << " frames, " << late << " KiB at the end";
}

INSTANTIATE_TEST_SUITE_P(Books, MemoryGrowth, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<LongRun>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
