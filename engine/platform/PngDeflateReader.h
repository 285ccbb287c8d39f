#pragma once

#include "engine/platform/PngReader.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// Reads the common PNGs of books whole: walks and checks the chunks itself, inflates all the
// pixel data in one call and unfilters it straight into RGBA rows. It takes 8-bit, non-interlaced
// RGB, RGBA, grey, grey with alpha and palette pictures without a transparent colour, and only
// data that reads exactly: every checksum right, a pixel stream of exactly the rows the header
// claims, known filters, palette indices inside the palette. Anything else it leaves alone, to be
// read the slower way, which has the last word on what an odd or broken file is. Safe on any
// thread.
class PngDeflateReader {
  public:
    // false (nothing logged, `out` untouched) when the data is not such a PNG or does not read
    // exactly; also when memory runs out.
    static bool readRGBA(const uint8_t* data, size_t length, PngReader::Picture& out);
};

} // namespace engine
