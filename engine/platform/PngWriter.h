#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA pixels as a PNG (8-bit RGBA, or RGB with the alpha dropped), quickly: a screenshot
// is written while a run waits for it, and the pixels read back the same however hard they were
// packed. Safe on any thread.
class PngWriter {
  public:
    // How each row is filtered before it is deflated.
    enum class Filters { Up, Sub, Paeth, Adaptive };
    // The choice measured on a drawn page (bench/png_codec.cpp): the quickest, and its file
    // within a few per cent of the smallest the slower choices make.
    struct Options {
        Filters filters = Filters::Sub;
        int level = 2;
    };

    // The PNG file's bytes of a picture of width x height pixels, rows from the top; false with
    // the reason when the size is out of range or memory runs out.
    static bool encode(const uint8_t* rgba, int width, int height, bool keepAlpha, std::vector<uint8_t>& png,
                       std::string& why, const Options& options);
    static bool encode(const uint8_t* rgba, int width, int height, bool keepAlpha, std::vector<uint8_t>& png,
                       std::string& why) {
        return encode(rgba, width, height, keepAlpha, png, why, Options());
    }
    // Encodes and writes the file under a temporary name beside `path`, then renames it into
    // place: a write that fails half-way leaves whatever was at `path` before, and no partial
    // file. false with the reason.
    static bool writeFile(const uint8_t* rgba, int width, int height, bool keepAlpha, const std::string& path,
                          std::string& why);
};

} // namespace engine
