#pragma once

#include <cstdlib>

// CI runs every benchmark once to see that it still builds and runs (LUMEKO_BENCH_SMOKE=1); the
// figures come from full runs. Benchmarks that fix their own rounds or time ask here, since a
// fixed count overrides --benchmark_min_time.
namespace Smoke {

inline bool on() {
    const char* value = std::getenv("LUMEKO_BENCH_SMOKE");
    return value && *value && *value != '0';
}

// The benchmark's own count of rounds (iterations, turns, frames), or 1 in a smoke run.
inline int rounds(int full) {
    return on() ? 1 : full;
}

// The benchmark's own minimum time in seconds, or a token one in a smoke run.
inline double minTime(double full) {
    return on() ? 0.01 : full;
}

} // namespace Smoke
