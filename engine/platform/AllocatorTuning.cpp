#include "engine/platform/AllocatorTuning.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
constexpr size_t kMiB = size_t(1) << 20;
} // namespace

size_t AllocatorTuning::keepBytes(const char* setting, std::string& warning) {
    warning.clear();
    if (!setting || !*setting) return kDefaultKeepMiB * kMiB;
    char* end = nullptr;
    const unsigned long long mib = std::strtoull(setting, &end, 10);
    if (*setting < '0' || *setting > '9' || *end != '\0' || mib > kMaxKeepMiB) {
        warning = "LUMEKO_ALLOCATOR_KEEP_MB=" + std::string(setting) + " is not a whole number from 0 to " +
                  std::to_string(kMaxKeepMiB) + "; keeping " + std::to_string(kDefaultKeepMiB) + " MiB";
        return kDefaultKeepMiB * kMiB;
    }
    return size_t(mib) * kMiB;
}

void AllocatorTuning::apply() {
    std::string warning;
    const size_t keep = keepBytes(std::getenv("LUMEKO_ALLOCATOR_KEEP_MB"), warning);
    if (!warning.empty()) logLine("AllocatorTuning", warning);
    if (keep == 0) return;
#if defined(__GLIBC__)
    // Freed memory up to `keep` stays with the process, and blocks below it come from the heap
    // rather than mappings of their own (which are given back whole when freed).
    mallopt(M_TRIM_THRESHOLD, int(keep));
    mallopt(M_MMAP_THRESHOLD, int(keep));
#endif
}

} // namespace engine
