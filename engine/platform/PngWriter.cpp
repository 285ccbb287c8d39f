/*
 * Turns RGBA pixels into a complete PNG in memory, and optionally into a file. The picture is
 * first filtered row by row into one buffer, dropping alpha on the way when it is not kept;
 * libdeflate then compresses that buffer in a single call, and the result is wrapped in a
 * signature and three chunks. Writing a file goes through a temporary one that is renamed at the
 * end. Buffers belong to each call; the only state shared between calls is the atomic counter
 * behind the temporary names.
 */
#include "engine/platform/PngWriter.h"

#include "engine/base/Vectorize.h"
#include "engine/platform/PngChunks.h"

#include <libdeflate.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace engine {

namespace {

using namespace png;

// The most pixel bytes written: well inside one chunk even when the pixels do not compress.
constexpr size_t kMaxBytes = size_t(1) << 30;

// Bytes count as signed distances from zero: 3 adds 3, 254 (that is -2) adds 2, and 128 adds the
// most, 128.
LUMEKO_VECTORIZE uint32_t absSum(const uint8_t* row, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += row[i] < 128 ? row[i] : 256 - row[i];
    return sum;
}

// Differences wrap modulo 256, which the reader undoes by adding. With Sub and bpp 3, the row 10
// 20 30 15 18 30 becomes 10 20 30 5 254 0. The first bpp bytes have no pixel to their left, so
// that neighbour counts as zero and they get a loop of their own. `out` must not overlap either
// input row, as __restrict promises.
template <size_t bpp>
LUMEKO_VECTORIZE void filterRow(uint8_t filter, const uint8_t* __restrict cur,
                                const uint8_t* __restrict above, uint8_t* __restrict out, size_t n) {
    switch (filter) {
    case Sub:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = cur[i];
        for (size_t i = bpp; i < n; ++i)
            out[i] = uint8_t(cur[i] - cur[i - bpp]);
        return;
    case Up:
        for (size_t i = 0; i < n; ++i)
            out[i] = uint8_t(cur[i] - above[i]);
        return;
    case Average:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = uint8_t(cur[i] - (above[i] >> 1));
        // The sum is taken as int, so it keeps its ninth bit: 200 and 100 average to 150, not 22.
        for (size_t i = bpp; i < n; ++i)
            out[i] = uint8_t(cur[i] - ((cur[i - bpp] + above[i]) >> 1));
        return;
    case Paeth:
        // With left and upper left both zero, the Paeth predictor is simply the byte above.
        for (size_t i = 0; i < bpp; ++i)
            out[i] = uint8_t(cur[i] - above[i]);
        for (size_t i = bpp; i < n; ++i)
            out[i] = uint8_t(cur[i] - paethPredictor(cur[i - bpp], above[i], above[i - bpp]));
        return;
    default:
        std::memcpy(out, cur, n);
        return;
    }
}

// Each row, with its filter byte in front, into `out`.
template <size_t bpp> class RowFilter {
  public:
    // The trial buffer holds one row for each of the five filters and stays empty when the filter
    // is fixed.
    RowFilter(size_t width, PngWriter::Filters filters)
        : m_rowBytes(width * bpp), m_filters(filters), m_zeros(m_rowBytes, 0),
          m_trials(filters == PngWriter::Filters::Adaptive ? m_rowBytes * 5 : 0) {}

    void filter(const uint8_t* cur, const uint8_t* above, uint8_t* out) {
        // The first row has nothing above it, and PNG filters treat that missing row as zeros.
        if (!above) above = m_zeros.data();
        switch (m_filters) {
        case PngWriter::Filters::Up:
            return emit(Up, cur, above, out);
        case PngWriter::Filters::Sub:
            return emit(Sub, cur, above, out);
        case PngWriter::Filters::Paeth:
            return emit(Paeth, cur, above, out);
        case PngWriter::Filters::Adaptive:
            break;
        }
        // The filter whose output is smallest as signed bytes: a cheap stand-in for what deflates
        // best.
        uint8_t best = None;
        // The comparison is strict, so on a tie the lower filter number wins; a row of zeros,
        // where every sum is 0, keeps None.
        uint32_t bestSum = UINT32_MAX;
        for (uint8_t f = None; f <= Paeth; ++f) {
            uint8_t* trial = m_trials.data() + f * m_rowBytes;
            filterRow<bpp>(f, cur, above, trial, m_rowBytes);
            const uint32_t sum = absSum(trial, m_rowBytes);
            if (sum < bestSum) {
                best = f;
                bestSum = sum;
            }
        }
        out[0] = best;
        std::memcpy(out + 1, m_trials.data() + best * m_rowBytes, m_rowBytes);
    }

  private:
    void emit(uint8_t f, const uint8_t* cur, const uint8_t* above, uint8_t* out) {
        out[0] = f;
        filterRow<bpp>(f, cur, above, out + 1, m_rowBytes);
    }

    size_t m_rowBytes;
    PngWriter::Filters m_filters;
    std::vector<uint8_t> m_zeros;
    std::vector<uint8_t> m_trials;
};

// The filtered rows of the picture, each with its filter byte: what the pixel data inflates to.
template <size_t bpp>
LUMEKO_VECTORIZE void filterPicture(const uint8_t* rgba, size_t width, size_t height,
                                    PngWriter::Filters filters, uint8_t* out) {
    RowFilter<bpp> rows(width, filters);
    const size_t rowBytes = width * bpp;
    // RGB rows are packed from the RGBA ones, two in turn (this one and the one above).
    std::vector<uint8_t> packed(bpp == 4 ? 0 : rowBytes * 2);
    // `above` must point at unfiltered pixels, never at the output. For RGB it is the packed row
    // of the previous turn: row 5 goes into half 1 while row 4 still lies intact in half 0.
    const uint8_t* above = nullptr;
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* source = rgba + y * width * 4;
        const uint8_t* cur = source;
        if (bpp != 4) {
            uint8_t* row = packed.data() + (y & 1) * rowBytes;
            for (size_t x = 0; x < width; ++x)
                std::memcpy(row + x * 3, source + x * 4, 3);
            cur = row;
        }
        rows.filter(cur, above, out + y * (rowBytes + 1));
        above = cur;
    }
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Returns where the chunk's data begins. The type lies 4 bytes before that, which is why callers
// pass that pointer minus 4 to putChunkCrc.
uint8_t* putChunkHead(uint8_t* at, uint32_t length, const char* type) {
    writeBE32(at, length);
    std::memcpy(at + 4, type, 4);
    return at + 8;
}

// The chunk's checksum after its type and `length` bytes of data; returns the end of the chunk.
uint8_t* putChunkCrc(uint8_t* type, uint32_t length) {
    // The checksum covers type and data but not the length field, hence length + 4 bytes starting
    // at the type.
    writeBE32(type + 4 + length, chunkCrc(type, size_t(length) + 4));
    return type + 8 + length;
}

bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    // The "x" makes fopen fail if the name already exists, so another file is never overwritten.
    // That failure returns before any remove, leaving the existing file alone.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Kept at once because fclose may change errno.
    const int writeError = errno;
    // fclose comes first in the condition so that it runs even after a short write. It also
    // flushes the buffered bytes, so a full disk may show up only here.
    if (std::fclose(file) != 0 || !written) {
        why = std::strerror(written ? errno : writeError);
        std::remove(path.c_str());
        return false;
    }
    return true;
}

// Beside the destination, hidden and never a picture's name, and one for each writer at a time.
std::string temporaryPathFor(const std::string& path) {
    // The process id separates processes and the counter separates calls within one. For
    // "shots/page.png" in process 41 the first name is "shots/.page.png.41-0.partial". Keeping the
    // same directory keeps the rename within one file system.
    static std::atomic<unsigned> count{0};
    const size_t slash = path.find_last_of('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameAt) + "." + path.substr(nameAt) + "." + std::to_string(getpid()) + "-" +
           std::to_string(count++) + ".partial";
}

} // namespace

bool PngWriter::encode(const uint8_t* rgba, int width, int height, bool keepAlpha, std::vector<uint8_t>& png,
                       std::string& why, const Options& options) {
    // The signs are checked before the casts, as a negative int would become a huge size_t. The
    // limit counts four bytes a pixel even when alpha is dropped: 16384 x 16384 is exactly 1 << 30
    // and passes.
    if (!rgba || width <= 0 || height <= 0 || size_t(width) * size_t(height) * 4 > kMaxBytes) {
        why = "no picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels to write";
        return false;
    }
    try {
        const size_t bpp = keepAlpha ? 4 : 3;
        // One extra byte a row holds the filter number: 100 x 50 in RGB gives 50 * 301 = 15050
        // bytes. filterPicture writes every one of them, so the buffer can start uninitialised.
        const size_t rawSize = size_t(height) * (size_t(width) * bpp + 1);
        const auto raw = std::make_unique_for_overwrite<uint8_t[]>(rawSize);
        if (keepAlpha)
            filterPicture<4>(rgba, size_t(width), size_t(height), options.filters, raw.get());
        else
            filterPicture<3>(rgba, size_t(width), size_t(height), options.filters, raw.get());
        std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
            libdeflate_alloc_compressor(options.level));
        if (!compressor) throw std::bad_alloc();
        // A buffer of this size holds the worst case, even pixels that grow when deflated.
        // libdeflate answers 0 when the output does not fit.
        const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawSize);
        const auto stream = std::make_unique_for_overwrite<uint8_t[]>(bound);
        const size_t packed =
            libdeflate_zlib_compress(compressor.get(), raw.get(), rawSize, stream.get(), bound);
        if (packed == 0 || packed > kMaxChunkLength) {
            why = "the pixels do not compress into one chunk";
            return false;
        }
        // Signature, header chunk, one pixel chunk, end chunk.
        png.resize(8 + 25 + 12 + packed + 12);
        uint8_t* at = png.data();
        std::memcpy(at, kSignature, 8);
        uint8_t* header = putChunkHead(at + 8, 13, "IHDR");
        writeBE32(header, uint32_t(width));
        writeBE32(header + 4, uint32_t(height));
        // Bit depth, colour type, compression method, filter method and no interlacing, in the
        // order the header needs.
        const uint8_t rest[5] = {8, keepAlpha ? RGBA : RGB, 0, 0, 0};
        std::memcpy(header + 8, rest, 5);
        at = putChunkCrc(header - 4, 13);
        uint8_t* pixels = putChunkHead(at, uint32_t(packed), "IDAT");
        std::memcpy(pixels, stream.get(), packed);
        at = putChunkCrc(pixels - 4, uint32_t(packed));
        putChunkCrc(putChunkHead(at, 0, "IEND") - 4, 0);
        return true;
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
}

bool PngWriter::writeFile(const uint8_t* rgba, int width, int height, bool keepAlpha, const std::string& path,
                          std::string& why) {
    std::vector<uint8_t> png;
    if (!encode(rgba, width, height, keepAlpha, png, why)) return false;
    // encode handles its own allocation failures; this block covers the strings built here.
    try {
        const std::string partial = temporaryPathFor(path);
        if (!writeAll(partial, png, why)) return false;
        // rename replaces an existing destination in one step, so other readers see either the old
        // picture or the whole new one.
        if (std::rename(partial.c_str(), path.c_str()) != 0) {
            why = std::strerror(errno);
            std::remove(partial.c_str());
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
}

} // namespace engine
