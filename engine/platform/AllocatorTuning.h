#pragma once

#include <cstddef>
#include <string>

namespace engine {

// How much freed memory the C allocator keeps for the next allocations instead of handing it back
// to the system at once. With the software GL driver every frame and every page build frees and
// asks again for blocks of a few hundred kilobytes to megabytes; given back each time, each comes
// back as fresh pages that fault in one by one. LUMEKO_ALLOCATOR_KEEP_MB sets the amount (in MiB,
// 0 leaves the allocator as it is); kDefaultKeepMiB otherwise.
class AllocatorTuning {
  public:
    static constexpr size_t kDefaultKeepMiB = 16;
    // The most that can be kept: blocks above it are always mapped on their own.
    static constexpr size_t kMaxKeepMiB = 32;

    // The bytes to keep for a setting (null: none given); a setting that is not a whole number of
    // MiB up to kMaxKeepMiB keeps the default and says why in `warning`.
    static size_t keepBytes(const char* setting, std::string& warning);
    // Sets the allocator from LUMEKO_ALLOCATOR_KEEP_MB, once at start, before the threads start.
    static void apply();
};

} // namespace engine
