// Feeds arbitrary bytes to the archive reader as a book's zip: whatever the bytes, opening either
// refuses them or gives an archive whose every listed entry can be looked up by its name and read
// (or refused with a reason, nothing half read).

#include "engine/base/Log.h"
#include "engine/platform/ArchiveReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The reader opens archives by path: each input is written to one file of this process's own.
std::string g_path;
// Enough entries to reach the interesting ones of a small input without reading thousands.
constexpr size_t kMaxEntriesRead = 64;

void removeScratchFile() {
    if (!g_path.empty()) unlink(g_path.c_str());
}

bool writeInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const char*, const char*) {});
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumeko-fuzz-archive-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        std::perror("no scratch file for the archive");
        std::abort();
    }
    close(fd);
    g_path = pattern;
    std::atexit(removeScratchFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeInput(data, size)) std::abort();
    std::string error;
    engine::RefPtr<engine::ArchiveReader> archive = engine::ArchiveReader::open(g_path, error);
    if (!archive) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const size_t count = archive->entryCount();
    for (size_t i = 0; i < count && i < kMaxEntriesRead; ++i) {
        const std::string name(archive->entryName(i));
        if (name.empty()) continue;
        if (!archive->hasEntry(name)) __builtin_trap();
        std::vector<unsigned char> bytes;
        error.clear();
        if (archive->read(name, bytes, error)) {
            if (!archive->hasFile(name)) __builtin_trap();
        } else if (error.empty() || !bytes.empty()) {
            __builtin_trap();
        }
    }
    if (!archive->entryName(count).empty()) __builtin_trap();
    return 0;
}
