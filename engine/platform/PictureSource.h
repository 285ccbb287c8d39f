#pragma once

#include <string>
#include <vector>

namespace engine {

// Where a picture's bytes are: a file, or an entry of a zip archive. It is what a texture is read
// again from after the GL context was lost, instead of a decoded copy kept in memory.
struct PictureSource {
    // The file, or the archive that holds the entry.
    std::string path;
    // The entry inside the archive at `path`; empty for a plain file.
    std::string entry;

    bool isArchiveEntry() const { return !entry.empty(); }
    // The bytes, read without a log line: false with the line that would have been logged in
    // `why` when they cannot be read. GL thread (it uses the file utilities' open archives).
    bool read(std::vector<unsigned char>& out, std::string& why) const;
};

} // namespace engine
