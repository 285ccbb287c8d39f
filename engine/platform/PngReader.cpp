/*
 * Decodes a PNG from memory into tightly packed RGBA rows, trying PngDeflateReader first and
 * libpng second. The libpng path runs in a fixed order: make the read structures, attach the
 * memory input, check the header and set up the conversion to four bytes a pixel, then allocate
 * the pixels and read the rows. The picture is filled in only after the last step succeeds, so a
 * failure there leaves the caller's copy untouched. One atomic switch, shared by all callers, can
 * turn the combined way off.
 */
#include "engine/platform/PngReader.h"

#include "engine/platform/PngDeflateReader.h"

#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstring>
#include <new>

namespace engine {

namespace {

struct Input {
    const uint8_t* data;
    size_t length;
    size_t at;
};

// `at` never passes `length`, so the subtraction cannot wrap, whereas `at + count` could.
// png_error does not return: it jumps to the setjmp of whichever helper is running.
void readInput(png_structp png, png_bytep out, size_t count) {
    auto* in = static_cast<Input*>(png_get_io_ptr(png));
    if (count > in->length - in->at) png_error(png, "the data ends early");
    std::memcpy(out, in->data + in->at, count);
    in->at += count;
}

void quietWarning(png_structp, png_const_charp) {}

// The decoder's own failures come back as a jump to the last setjmp; only plain data lives in the
// functions that set one, so that nothing is left half made by the jump.
bool readHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height, int& colorType) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int depth = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    // Interlace is not a reason to refuse: png_read_image makes the extra passes once interlace
    // handling is on.
    if (depth != 8 || (colorType != PNG_COLOR_TYPE_RGB && colorType != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_valid(png, info, PNG_INFO_tRNS))
        return false;
    // RGB gains an opaque fourth byte, so (10, 20, 30) comes out as (10, 20, 30, 255) and both
    // colour types share one row layout.
    if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers are spaced width * 4 bytes apart, so any other row size would make libpng
    // write outside its row.
    return png_get_rowbytes(png, info) == size_t(width) * 4;
}

// Needs a setjmp of its own, since the one in readHeader is dead once that function has returned.
// Reading on to the end chunk makes a file cut off after its pixels fail too.
bool readRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// A static inside a function is made on first use, so the flag is ready even for calls made while
// other globals are being set up.
std::atomic<bool>& enabledFlag() {
    static std::atomic<bool> enabled{true};
    return enabled;
}

} // namespace

void PngReader::setEnabled(bool enabled) {
    enabledFlag() = enabled;
}

bool PngReader::isEnabled() {
    return enabledFlag();
}

bool PngReader::readRGBA(const uint8_t* data, size_t length, Picture& out) {
    if (!isEnabled() || !data || length < 8) return false;
    return PngDeflateReader::readRGBA(data, length, out) || readRGBAWithLibpng(data, length, out);
}

bool PngReader::readRGBAWithLibpng(const uint8_t* data, size_t length, Picture& out) {
    if (!data || length < 8) return false;
    ReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
    if (!state.png) return false;
    state.info = png_create_info_struct(state.png);
    if (!state.info) return false;
    Input input{data, length, 0};
    png_set_read_fn(state.png, &input, readInput);
    png_uint_32 width = 0, height = 0;
    int colorType = 0;
    if (!readHeader(state.png, state.info, width, height, colorType) || width == 0 || height == 0)
        return false;
    try {
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = pixels.data() + size_t(y) * size_t(width) * 4;
        if (!readRows(state.png, rows.data())) return false;
        // The vectors belong to this function, not to readRows, so a libpng jump never skips their
        // destructors.
        out.pixels = std::move(pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    out.width = int(width);
    out.height = int(height);
    out.hasAlpha = colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    return true;
}

} // namespace engine
