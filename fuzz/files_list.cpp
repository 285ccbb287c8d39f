// "files.list" arrives from whoever sent the preview command. Whatever its bytes, reading it must
// end, count its lines as a line-by-line pass does, and keep only entries whose path the preview
// folder may hold: nothing absolute, nothing with "..", nothing outside the four folders.

#include "player/preview/FilesList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const FilesList::Parsed list = FilesList::parse(text, 4096);
    if (list.lineReads != size_t(std::count(text.begin(), text.end(), '\n')) + 1) __builtin_trap();
    if (list.entries.size() + list.problems.size() > list.lineReads) __builtin_trap();
    for (const FilesList::Entry& entry : list.entries) {
        const std::string_view path = entry.path;
        if (!FilesList::whyRefused(path).empty()) __builtin_trap();
        if (path.empty() || path.front() == '/' || path.back() == '/') __builtin_trap();
        if (path.find('\n') != std::string_view::npos || path.find('\t') != std::string_view::npos)
            __builtin_trap();
        const size_t slash = path.find('/');
        if (slash == std::string_view::npos) {
            if (path != "book.xml") __builtin_trap();
        } else {
            const std::string_view folder = path.substr(0, slash), name = path.substr(slash + 1);
            if (name.find('/') != std::string_view::npos || name == ".." || name == ".") __builtin_trap();
            if (folder != "images" && folder != "sounds" && folder != "videos" && folder != "fonts")
                __builtin_trap();
        }
        // A written line reads back as the same entry.
        const FilesList::Parsed again = FilesList::parse(FilesList::line(entry.path, entry.hash), 1 << 20);
        if (entry.hash.find('\n') == std::string::npos &&
            (again.entries.size() != 1 || again.entries[0].path != entry.path ||
             again.entries[0].hash != entry.hash))
            __builtin_trap();
    }
    return 0;
}
