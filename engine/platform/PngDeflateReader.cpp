#include "engine/platform/PngDeflateReader.h"

#include "engine/base/Vectorize.h"
#include "engine/platform/Image.h"
#include "engine/platform/PngChunks.h"

#include <libdeflate.h>
#include <png.h>

#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace engine {

namespace {

using namespace png;

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colorType = 0;
    size_t channels = 0;
};

// What the chunks hold, pointing into the file's bytes.
struct Layout {
    Header header;
    std::vector<std::pair<const uint8_t*, size_t>> pixelData;
    size_t pixelDataLength = 0;
    const uint8_t* palette = nullptr;
    size_t paletteEntries = 0;
};

size_t channelsOf(uint8_t colorType) {
    switch (colorType) {
    case Gray:
    case Palette:
        return 1;
    case GrayAlpha:
        return 2;
    case RGB:
        return 3;
    case RGBA:
        return 4;
    default:
        return 0;
    }
}

bool readHeader(const uint8_t* body, uint32_t length, Header& header) {
    if (length != 13) return false;
    header.width = readBE32(body);
    header.height = readBE32(body + 4);
    header.colorType = body[9];
    header.channels = channelsOf(header.colorType);
    // The slower way refuses sides beyond its own limits; the decoded-bytes budget bounds what is
    // allocated here before a byte is inflated.
    if (header.width == 0 || header.height == 0 || header.width > PNG_USER_WIDTH_MAX ||
        header.height > PNG_USER_HEIGHT_MAX)
        return false;
    if (size_t(header.width) * size_t(header.height) * 4 > Image::kMaxDecodedBytes) return false;
    // 8 bits per sample, deflate, the one filter method, no interlacing.
    return body[8] == 8 && header.channels != 0 && body[10] == 0 && body[11] == 0 && body[12] == 0;
}

bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The most pixel data one chunk may carry before the slower way calls it too large: the rows,
// and what deflate may add to them.
size_t pixelChunkLimit(const Header& header) {
    size_t rowFactor = size_t(header.width) * header.channels + 1;
    size_t limit = size_t(header.height) * rowFactor;
    if (rowFactor > 32566) rowFactor = 32566;
    limit += 6 + 5 * (limit / rowFactor + 1);
    if (limit > kMaxChunkLength) limit = kMaxChunkLength;
    return limit < PNG_USER_CHUNK_MALLOC_MAX ? PNG_USER_CHUNK_MALLOC_MAX : limit;
}

// Every chunk up to the end chunk, each one checked; false for anything the slower way should
// judge.
bool readLayout(const uint8_t* data, size_t length, Layout& layout) {
    if (length < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    enum { Before, Inside, After } pixels = Before;
    for (size_t at = 8, index = 0;; ++index) {
        if (length - at < 12) return false;
        const uint32_t size = readBE32(data + at);
        if (size > kMaxChunkLength || size > length - at - 12) return false;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = type + 4;
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return false;
        if (readBE32(body + size) != chunkCrc(type, size_t(size) + 4)) return false;
        at += size_t(size) + 12;
        // The header comes first, once.
        const bool header = std::memcmp(type, "IHDR", 4) == 0;
        if ((index == 0) != header) return false;
        if (header) {
            if (!readHeader(body, size, layout.header)) return false;
            continue;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (pixels == After || size > pixelChunkLimit(layout.header)) return false;
            pixels = Inside;
            layout.pixelData.emplace_back(body, size);
            layout.pixelDataLength += size;
            continue;
        }
        if (pixels == Inside) pixels = After;
        if (std::memcmp(type, "IEND", 4) == 0) return size == 0 && pixels == After;
        if (std::memcmp(type, "PLTE", 4) == 0) {
            const uint8_t colorType = layout.header.colorType;
            if (colorType == Gray || colorType == GrayAlpha || pixels != Before || layout.palette ||
                size == 0 || size % 3 != 0 || size / 3 > 256)
                return false;
            // A palette beside true colour only suggests colours; the pixels do not use it.
            if (colorType == Palette) {
                layout.palette = body;
                layout.paletteEntries = size / 3;
            }
            continue;
        }
        // A transparent colour, or a chunk that must be understood and is not.
        if (std::memcmp(type, "tRNS", 4) == 0 || (type[0] & 0x20) == 0) return false;
        if (size > PNG_USER_CHUNK_MALLOC_MAX) return false;
    }
}

// One row of the filtered stream into `out`, given the row above (zeros for the first). `in`,
// `out` and `above` never overlap, so the compiler may vectorise the loops.
template <size_t bpp>
LUMEKO_VECTORIZE bool unfilterRow(uint8_t filter, const uint8_t* __restrict in, uint8_t* __restrict out,
                                  const uint8_t* __restrict above, size_t n) {
    switch (filter) {
    case None:
        std::memcpy(out, in, n);
        return true;
    case Sub:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = in[i];
        for (size_t i = bpp; i < n; i += bpp)
            for (size_t k = 0; k < bpp; ++k)
                out[i + k] = uint8_t(in[i + k] + out[i + k - bpp]);
        return true;
    case Up:
        for (size_t i = 0; i < n; ++i)
            out[i] = uint8_t(in[i] + above[i]);
        return true;
    case Average:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = uint8_t(in[i] + (above[i] >> 1));
        for (size_t i = bpp; i < n; i += bpp)
            for (size_t k = 0; k < bpp; ++k)
                out[i + k] = uint8_t(in[i + k] + ((out[i + k - bpp] + above[i + k]) >> 1));
        return true;
    case Paeth:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = uint8_t(in[i] + above[i]);
        for (size_t i = bpp; i < n; i += bpp)
            for (size_t k = 0; k < bpp; ++k)
                out[i + k] =
                    uint8_t(in[i + k] + paethPredictor(out[i + k - bpp], above[i + k], above[i + k - bpp]));
        return true;
    default:
        return false;
    }
}

// One unfiltered row of samples as RGBA pixels; false for a palette index past the palette.
struct Expand {
    const uint32_t* palette = nullptr;
    size_t paletteEntries = 0;

    LUMEKO_VECTORIZE bool operator()(uint8_t colorType, const uint8_t* __restrict in, uint8_t* __restrict out,
                                     size_t width) const {
        switch (colorType) {
        case RGB: {
            // A word a pixel, its fourth byte (the next pixel's red) made opaque; the last pixel
            // byte by byte, as its word would reach past the row.
            constexpr uint32_t kOpaque = std::endian::native == std::endian::little ? 0xff000000u : 0xffu;
            for (size_t x = 0; x + 1 < width; ++x) {
                uint32_t word;
                std::memcpy(&word, in + 3 * x, 4);
                word |= kOpaque;
                std::memcpy(out + 4 * x, &word, 4);
            }
            const size_t last = width - 1;
            const uint8_t pixel[4] = {in[3 * last], in[3 * last + 1], in[3 * last + 2], 255};
            std::memcpy(out + 4 * last, pixel, 4);
            return true;
        }
        case Gray:
            for (size_t x = 0; x < width; ++x) {
                out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = in[x];
                out[4 * x + 3] = 255;
            }
            return true;
        case GrayAlpha:
            for (size_t x = 0; x < width; ++x) {
                out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = in[2 * x];
                out[4 * x + 3] = in[2 * x + 1];
            }
            return true;
        case Palette: {
            uint8_t largest = 0;
            for (size_t x = 0; x < width; ++x)
                largest = in[x] > largest ? in[x] : largest;
            if (largest >= paletteEntries) return false;
            for (size_t x = 0; x < width; ++x)
                std::memcpy(out + 4 * x, palette + in[x], 4);
            return true;
        }
        default:
            return false;
        }
    }
};

template <size_t bpp>
bool unfilterRows(const uint8_t* raw, const Header& header, const Expand& expand, uint8_t* pixels) {
    const size_t rowBytes = size_t(header.width) * bpp;
    const size_t pixelRow = size_t(header.width) * 4;
    // RGBA rows unfilter straight into the picture; other kinds into two rows of samples in turn.
    const bool direct = header.colorType == RGBA;
    std::vector<uint8_t> zeros(rowBytes, 0);
    std::vector<uint8_t> samples(direct ? 0 : rowBytes * 2);
    const uint8_t* above = zeros.data();
    for (size_t y = 0; y < header.height; ++y) {
        const uint8_t* in = raw + y * (rowBytes + 1);
        uint8_t* picture = pixels + y * pixelRow;
        uint8_t* out = direct ? picture : samples.data() + (y & 1) * rowBytes;
        if (!unfilterRow<bpp>(in[0], in + 1, out, above, rowBytes)) return false;
        if (!direct && !expand(header.colorType, out, picture, header.width)) return false;
        above = out;
    }
    return true;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One per thread, kept for the next picture.
libdeflate_decompressor* decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> kept(
        libdeflate_alloc_decompressor());
    return kept.get();
}

// The whole zlib stream into exactly `size` bytes: a stream that ends short, runs long, is
// followed by anything or fails its checksum is refused.
bool inflateExactly(const Layout& layout, uint8_t* out, size_t size) {
    libdeflate_decompressor* d = decompressor();
    if (!d) return false;
    const uint8_t* stream = layout.pixelData.front().first;
    std::vector<uint8_t> joined;
    if (layout.pixelData.size() > 1) {
        joined.reserve(layout.pixelDataLength);
        for (const auto& [part, partLength] : layout.pixelData)
            joined.insert(joined.end(), part, part + partLength);
        stream = joined.data();
    }
    size_t consumed = 0;
    return libdeflate_zlib_decompress_ex(d, stream, layout.pixelDataLength, out, size, &consumed, nullptr) ==
               LIBDEFLATE_SUCCESS &&
           consumed == layout.pixelDataLength;
}

bool unfilter(const uint8_t* raw, const Layout& layout, uint8_t* pixels) {
    uint32_t palette[256] = {};
    Expand expand{palette, layout.paletteEntries};
    for (size_t i = 0; i < layout.paletteEntries; ++i) {
        const uint8_t rgba[4] = {layout.palette[3 * i], layout.palette[3 * i + 1], layout.palette[3 * i + 2],
                                 255};
        std::memcpy(palette + i, rgba, 4);
    }
    switch (layout.header.channels) {
    case 1:
        return unfilterRows<1>(raw, layout.header, expand, pixels);
    case 2:
        return unfilterRows<2>(raw, layout.header, expand, pixels);
    case 3:
        return unfilterRows<3>(raw, layout.header, expand, pixels);
    default:
        return unfilterRows<4>(raw, layout.header, expand, pixels);
    }
}

} // namespace

bool PngDeflateReader::readRGBA(const uint8_t* data, size_t length, PngReader::Picture& out) {
    if (!data) return false;
    try {
        Layout layout;
        if (!readLayout(data, length, layout)) return false;
        const Header& header = layout.header;
        if (header.colorType == Palette && !layout.palette) return false;
        const size_t rawSize = size_t(header.height) * (size_t(header.width) * header.channels + 1);
        const auto raw = std::make_unique_for_overwrite<uint8_t[]>(rawSize);
        if (!inflateExactly(layout, raw.get(), rawSize)) return false;
        std::vector<uint8_t> pixels(size_t(header.width) * size_t(header.height) * 4);
        if (!unfilter(raw.get(), layout, pixels.data())) return false;
        out.pixels = std::move(pixels);
        out.width = int(header.width);
        out.height = int(header.height);
        out.hasAlpha = header.colorType == RGBA || header.colorType == GrayAlpha;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace engine
