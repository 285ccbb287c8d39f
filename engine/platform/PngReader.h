#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Reads the PNGs books are made of straight into RGBA rows, with no picture in between: exactly the
// pixels the general decoder makes of them. The common kinds are read whole by PngDeflateReader;
// what it leaves, libpng reads row by row (8-bit RGB or RGBA without a transparent colour). Every
// other kind of PNG, and any data neither can read, is left to the general decoder, which says why
// when it cannot either. Safe on any thread.
class PngReader {
  public:
    struct Picture {
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
        bool hasAlpha = false;
    };

    // false when the data is not such a PNG or does not read whole (nothing logged).
    static bool readRGBA(const uint8_t* data, size_t length, Picture& out);
    // The row-by-row way alone, whatever setEnabled says (to compare the two ways).
    static bool readRGBAWithLibpng(const uint8_t* data, size_t length, Picture& out);

    // On unless turned off: off, every PNG goes to the general decoder (to compare the two).
    static void setEnabled(bool enabled);
    static bool isEnabled();
};

} // namespace engine
