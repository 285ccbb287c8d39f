/*
 * Turns PNG, JPEG or TIFF bytes into 8-bit RGBA pixels and saves pixels as PNG or JPEG. Encoded
 * data goes through loadGuarded to load, which tells the format from the first bytes and holds the
 * size in the header against the limits, then to decode, which tries the PNG reader first and
 * falls back to SDL_image. The members describing the picture are assigned after a decode has
 * succeeded, so a refused picture leaves the previous one in place. Refusals on this path go
 * through refuse, which logs them or, during decodeOffThread, hands them to the caller. Raw pixels
 * skip the decoders and are checked against their dimensions.
 */
#include "engine/platform/Image.h"

#include "engine/base/Log.h"
#include "engine/base/Vectorize.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PngReader.h"
#include "engine/platform/PngWriter.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

constexpr const char* kTag = "Image";
// Stands in when there is no context to ask, and also when GL answers with zero or less.
constexpr int kMaxTextureSizeWithoutContext = 8192;

// Big-endian, and without a bounds check: the caller must know that both bytes exist. The bytes 01
// 2C give 300.
uint32_t be16(const uint8_t* p) {
    return (uint32_t(p[0]) << 8) | p[1];
}
// Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Relies on detectFormat having matched the signature. The 24 bytes asked for are 8 of signature,
// 4 of chunk length, 4 of type, and then the width at 16 and the height at 20.
bool readPNGSize(const uint8_t* data, size_t length, int& width, int& height) {
    // Signature, then the IHDR chunk: length, type, width, height.
    if (length < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const uint32_t w = be32(data + 16), h = be32(data + 20);
    // A larger value would not fit the int results. Zero passes here and is refused by load.
    if (w > 0x7fffffffu || h > 0x7fffffffu) return false;
    width = int(w);
    height = int(h);
    return true;
}

// Whether every chunk after the signature lies within the data, up to the end chunk. The PNG
// decoder trusts a chunk's length: one that claims a gigabyte past the end of a small file would
// have it read (and checksum) zeros for seconds.
bool pngChunksFit(const uint8_t* data, size_t length) {
    // Starts behind the 8-byte signature.
    size_t at = 8;
    while (at + 8 <= length) {
        const uint32_t size = be32(data + at);
        // A chunk is its payload plus 12 bytes: length, type and checksum. An IHDR of 13 bytes at
        // offset 8 thus puts the next chunk at 33. The size is compared with what is left instead
        // of being added to the offset, and the loop condition keeps that subtraction from going
        // below zero.
        if (size > 0x7fffffffu || size_t(size) + 12 > length - at) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += size_t(size) + 12;
    }
    // Data without an end chunk passes only if its last chunk stops exactly at the end; one to
    // seven stray bytes make it fail. Whatever follows an end chunk is not looked at.
    return at == length;
}

bool isJPEGFrameMarker(uint8_t marker) {
    // Start-of-frame markers; C4 (huffman tables), C8 (reserved) and CC (arithmetic) are not frames.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Hops from marker to marker, starting after the two-byte start of image, until a frame header
// gives the size. A segment at offset 2 with a length of 16 leads to the next marker at 2 + 2 + 16
// = 20.
bool readJPEGSize(const uint8_t* data, size_t length, int& width, int& height) {
    size_t pos = 2;
    while (pos + 1 < length) {
        if (data[pos] != 0xFF) return false;
        // A marker may be preceded by extra FF fill bytes; this leaves pos on the last of them,
        // directly before the marker code.
        while (pos + 1 < length && data[pos + 1] == 0xFF)
            ++pos;
        if (pos + 1 >= length) return false;
        const uint8_t marker = data[pos + 1];
        // These markers stand alone, with no length field behind them, so reading one would take
        // the following bytes for a length.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        // Scan data or the end before any frame header: there is no size to read.
        if (marker == 0xD9 || marker == 0xDA) return false;
        if (pos + 4 > length) return false;
        // The length counts its own two bytes, which makes anything below 2 malformed.
        const uint32_t segment = be16(data + pos + 2);
        if (segment < 2) return false;
        if (isJPEGFrameMarker(marker)) {
            // From the FF on: marker 2 bytes, length 2, sample precision 1, then height at 5 and
            // width at 7. The height comes first.
            if (pos + 9 > length) return false;
            height = int(be16(data + pos + 5));
            width = int(be16(data + pos + 7));
            return true;
        }
        // May land beyond the data; the loop condition then ends the walk and no size is reported.
        pos += 2 + segment;
    }
    return false;
}

// Follows the offset in bytes 4 to 7 to the first directory and looks there for the width and
// height entries. Further directories are not read. One of the two sizes may already be written
// when the result is false, so callers must not use them then.
bool readTIFFSize(const uint8_t* data, size_t length, int& width, int& height) {
    if (length < 8) return false;
    const bool little = data[0] == 'I';
    auto u16 = [&](size_t at) -> uint32_t {
        return little ? (uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8)) : be16(data + at);
    };
    auto u32 = [&](size_t at) -> uint32_t {
        return little ? (u16(at) | (u16(at + 2) << 16)) : be32(data + at);
    };
    const uint32_t ifd = u32(4);
    // An offset below 8 would point back into the file header.
    if (ifd < 8 || size_t(ifd) + 2 > length) return false;
    const uint32_t count = u16(ifd);
    // Checks the whole table once, so the reads in the loop need no checks of their own. A
    // directory at 8 with 10 entries of 12 bytes needs 8 + 2 + 120 = 130 bytes.
    if (size_t(ifd) + 2 + size_t(count) * 12 > length) return false;
    bool haveWidth = false, haveHeight = false;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = size_t(ifd) + 2 + size_t(i) * 12;
        const uint32_t tag = u16(entry), type = u16(entry + 2);
        uint32_t value = 0;
        // Type 3 is a 16-bit value and type 4 a 32-bit one. A short sits in the first two bytes of
        // the value field in either byte order, so both are read from the same offset.
        if (type == 3) {
            value = u16(entry + 8);
        } else if (type == 4) {
            value = u32(entry + 8);
        } else {
            continue;
        }
        if (value > 0x7fffffffu) return false;
        // Tag 256 is the image width and 257 its height; if a tag is repeated, the last entry
        // counts.
        if (tag == 256) {
            width = int(value);
            haveWidth = true;
        } else if (tag == 257) {
            height = int(value);
            haveHeight = true;
        }
    }
    return haveWidth && haveHeight;
}

// Surfaces are freed on every way out, a failed allocation of the pixels included.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A context made current through either EGL or SDL counts. Both calls answer for the calling
// thread alone.
bool hasCurrentGLContext() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT || SDL_GL_GetCurrentContext() != nullptr;
}

// The general decoders are started only when a picture needs them (most pictures take the PNG
// reader's own way), on whichever thread asks first.
void initDecoders() {
    // A local static is initialised once, and threads that arrive meanwhile wait until that is
    // done.
    static const int started = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_TIF);
    (void)started;
}

// A dot before the last slash belongs to a directory: "a.b/page" has no extension, while
// "dir/Page.PNG" gives "png".
std::string lowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

const char* formatName(Image::Format format) {
    switch (format) {
    case Image::Format::PNG:
        return "PNG";
    case Image::Format::JPEG:
        return "JPEG";
    case Image::Format::TIFF:
        return "TIFF";
    case Image::Format::RawData:
        return "raw";
    case Image::Format::Unknown:
        break;
    }
    return "unknown";
}

// Picture bytes read as a stream that reads zeros past its end. The PNG decoder does not look at
// how much a read gave, so at the end of a truncated file it would see the bytes of its previous
// read again and could loop on the same chunk forever; zeros make it stop at a bad chunk.
struct ZeroPaddedBytes {
    const uint8_t* data;
    size_t length;
    size_t at = 0;
};

ZeroPaddedBytes& bytesOf(SDL_RWops* rw) {
    return *static_cast<ZeroPaddedBytes*>(rw->hidden.unknown.data1);
}

// The true length, without the zeros that reads past the end would give.
Sint64 zeroPaddedSize(SDL_RWops* rw) {
    return Sint64(bytesOf(rw).length);
}

// Positions from 0 up to and including the end are accepted, so at never exceeds length, which the
// subtraction in zeroPaddedRead relies on. On failure the position stays and SDL_SetError supplies
// the -1 that callers of a seek expect.
Sint64 zeroPaddedSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    ZeroPaddedBytes& b = bytesOf(rw);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(b.at) : Sint64(b.length);
    const Sint64 to = base + offset;
    if (to < 0 || to > Sint64(b.length)) return SDL_SetError("seek outside the picture data");
    b.at = size_t(to);
    return to;
}

// Counts and consumes whole items only, and fills the rest of the buffer with zeros. With 10 bytes
// left, a read of 3 items of 4 bytes copies 8, zeroes 4, returns 2 and leaves 2 bytes unread.
size_t zeroPaddedRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    ZeroPaddedBytes& b = bytesOf(rw);
    if (size == 0 || count == 0) return 0;
    // Keeps size * count from wrapping to a small number.
    if (count > SIZE_MAX / size) count = SIZE_MAX / size;
    const size_t wanted = size * count;
    const size_t available = std::min(wanted, b.length - b.at);
    const size_t whole = available / size * size;
    std::memcpy(out, b.data + b.at, whole);
    std::memset(static_cast<uint8_t*>(out) + whole, 0, wanted - whole);
    b.at += whole;
    return whole / size;
}

size_t zeroPaddedWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("picture data is read-only");
    return 0;
}

// Frees the SDL handle alone; the ZeroPaddedBytes belongs to whoever opened the stream.
int zeroPaddedClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// The stream keeps a pointer to bytes, which must therefore outlive it.
SDL_RWops* openZeroPadded(ZeroPaddedBytes& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = zeroPaddedSize;
    rw->seek = zeroPaddedSeek;
    rw->read = zeroPaddedRead;
    rw->write = zeroPaddedWrite;
    rw->close = zeroPaddedClose;
    rw->hidden.unknown.data1 = &bytes;
    return rw;
}

} // namespace

// Returns false so that a caller can refuse and leave in one statement. A reason longer than the
// buffer is cut. m_failure gets the bare reason, while the line gets the picture's name in front
// of it.
bool Image::refuse(const std::string& name, const char* format, ...) {
    char why[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(why, sizeof why, format, args);
    va_end(args);
    try {
        m_failure = why;
        std::string line = name.empty() ? m_failure : "picture " + name + ": " + m_failure;
        if (m_quietLine)
            *m_quietLine = std::move(line);
        else
            logLine(kTag, line);
    } catch (const std::bad_alloc&) {
        // Out of memory for the words themselves: the refusal stands without them.
    }
    return false;
}

// Each length test comes before the bytes it covers are read, so short data falls through to
// Unknown. For TIFF the number 42 must be stored in the byte order the two letters announce.
Image::Format Image::detectFormat(const uint8_t* data, size_t length) {
    static const uint8_t kPNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data) return Format::Unknown;
    if (length >= 8 && std::memcmp(data, kPNG, 8) == 0) return Format::PNG;
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::JPEG;
    if (length >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                        (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42)))
        return Format::TIFF;
    return Format::Unknown;
}

// The format must be the one detectFormat gave for the same data, since the readers do not check
// the signature again.
bool Image::readHeaderSize(const uint8_t* data, size_t length, Format format, int& width, int& height) {
    switch (format) {
    case Format::PNG:
        return readPNGSize(data, length, width, height);
    case Format::JPEG:
        return readJPEGSize(data, length, width, height);
    case Format::TIFF:
        return readTIFFSize(data, length, width, height);
    case Format::RawData:
    case Format::Unknown:
        break;
    }
    return false;
}

int Image::maxTextureSize() {
    if (!hasCurrentGLContext()) return kMaxTextureSizeWithoutContext;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // A query that sets nothing leaves the zero from above, and the fallback is used.
    return size > 0 ? int(size) : kMaxTextureSizeWithoutContext;
}

bool Image::initWithImageData(const void* data, size_t length, const std::string& name) {
    return loadGuarded(static_cast<const uint8_t*>(data), length, name);
}

// Clears the reason of an earlier failure first, so that after a success it is empty. A failed
// allocation anywhere in the checks or the decode becomes an ordinary refusal here.
bool Image::loadGuarded(const uint8_t* data, size_t length, const std::string& name) {
    m_failure.clear();
    try {
        return load(data, length, name);
    } catch (const std::bad_alloc&) {
        return refuse(name, "out of memory decoding %zu bytes", length);
    }
}

int Image::maxSide() const {
    return m_quietMaxSide > 0 ? m_quietMaxSide : maxTextureSize();
}

// The two quiet members redirect maxSide() and refuse() for the length of this one decode. maxSide
// must be positive: zero or less counts as not given, and the limit would then be asked of GL on
// this thread.
bool Image::decodeOffThread(const void* data, size_t length, const std::string& name, int maxSide,
                            bool premultiply, std::string& why) {
    why.clear();
    m_quietMaxSide = maxSide;
    m_quietLine = &why;
    const bool decoded = loadGuarded(static_cast<const uint8_t*>(data), length, name);
    // Both are reset before returning, because m_quietLine points to the caller's string and a
    // later refusal would write through it.
    m_quietMaxSide = 0;
    m_quietLine = nullptr;
    if (decoded && premultiply) premultiplyAlpha();
    return decoded;
}

namespace {

// (x * a + 127) / 255 is computed as (t + 1 + (t >> 8)) >> 8 with t = x * a + 127, exactly so for
// bytes x and a; opaque pixels come out unchanged.
// A pixel is one word here: red and blue in the 16-bit halves of one, green in another.
LUMEKO_VECTORIZE void premultiplyWords(uint8_t* p, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t w;
        // Copying through memcpy lets p have any alignment. Alpha is expected in the top byte of
        // the word, as a little-endian load of RGBA gives it.
        std::memcpy(&w, p + i * 4, 4);
        const uint32_t a = w >> 24;
        // Multiplies red and blue at once. The largest value of a half is 255 * 255 + 127 = 65152,
        // so red never carries into blue. A channel of 200 with alpha 128 gives t = 25727, then
        // (25727 + 1 + 100) >> 8 = 100.
        uint32_t rb = (w & 0x00ff00ffu) * a + 0x007f007fu;
        // The masks remove the bits of the upper half that each shift moves into the lower one.
        rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        uint32_t g = ((w >> 8) & 0xffu) * a + 0x7fu;
        g = ((g + 1u + (g >> 8)) >> 8) & 0xffu;
        w = rb | (g << 8) | (a << 24);
        std::memcpy(p + i * 4, &w, 4);
    }
}

#if defined(__SSE2__)
// Four pixels at a time, a channel in each 16-bit lane (t stays below 65536); runs of four opaque
// pixels are left as they are.
size_t premultiplyFours(uint8_t* p, size_t pixels) {
    // Returns how many pixels were handled, a multiple of four; the caller must process the
    // remaining zero to three.
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(127);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i alphaBytes = _mm_set1_epi32(int(0xff000000u));
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(p + i * 4);
        const __m128i v = _mm_loadu_si128(at);
        // movemask gives one bit per byte, and 0x8888 picks those of the four alpha bytes. The
        // colour bytes are masked to zero on both sides and compare equal, so their bits tell
        // nothing.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, alphaBytes), alphaBytes)) & 0x8888) == 0x8888)
            continue;
        // Works on two pixels widened to 16 bits. The shuffles copy each pixel's alpha, its fourth
        // lane, over all four of its lanes.
        auto half = [&](__m128i x) {
            __m128i a = _mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3));
            a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), bias);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
        };
        const __m128i out =
            _mm_packus_epi16(half(_mm_unpacklo_epi8(v, zero)), half(_mm_unpackhi_epi8(v, zero)));
        // The multiplication also hit alpha itself, turning 128 into 64, so the original alpha
        // bytes are put back.
        _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(alphaBytes, out), _mm_and_si128(v, alphaBytes)));
    }
    return i;
}
#else
// Without SSE2 no pixel is handled here and premultiplyWords gets all of them.
size_t premultiplyFours(uint8_t*, size_t) {
    return 0;
}
#endif

} // namespace

// The decoder's share of a page build.
void Image::premultiplyAlpha() {
    // A second pass would darken the colours again: 200 at alpha 128 becomes 100, then 50.
    if (!m_hasAlpha || m_premultipliedAlpha) return;
    uint8_t* p = m_data.data();
    const size_t pixels = m_data.size() / 4;
    const size_t done = premultiplyFours(p, pixels);
    premultiplyWords(p + done * 4, pixels - done);
    m_premultipliedAlpha = true;
}

// Runs the checks from cheapest to dearest, and each one relies on those before it: the header
// reader needs the format, the size product needs positive sides. No memory for pixels is taken
// until all have passed.
bool Image::load(const uint8_t* bytes, size_t length, const std::string& name) {
    if (!bytes || length == 0) return refuse(name, "no image data");
    const Format format = detectFormat(bytes, length);
    if (format == Format::Unknown) {
        return refuse(name, "image data of %zu bytes is neither PNG, JPEG nor TIFF", length);
    }
    int width = 0, height = 0;
    if (!readHeaderSize(bytes, length, format, width, height)) {
        return refuse(name, "%s header is truncated or malformed", formatName(format));
    }
    const int maxSize = maxSide();
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        return refuse(name, "%s claims %d x %d pixels; a texture may be at most %d x %d", formatName(format),
                      width, height, maxSize, maxSize);
    }
    // The side limit alone is not enough: 8192 x 8192 can pass it but takes 256 MB. A 4096 x 4096
    // picture is exactly at the budget and is accepted.
    const size_t decoded = size_t(width) * size_t(height) * 4;
    if (decoded > kMaxDecodedBytes) {
        // Rounded up, so that a picture just over the budget is reported as 65 MB and not as the
        // 64 MB that are allowed.
        return refuse(name, "%s claims %d x %d pixels, %zu MB decoded; a picture may take at most %zu MB",
                      formatName(format), width, height, (decoded + (size_t(1) << 20) - 1) >> 20,
                      kMaxDecodedBytes >> 20);
    }
    return decode(bytes, length, format, name);
}

bool Image::decode(const uint8_t* data, size_t length, Format format, const std::string& name) {
    if (length > size_t(INT32_MAX)) return refuse(name, "image data too large");
    // Must come before both PNG decoders.
    if (format == Format::PNG && !pngChunksFit(data, length)) {
        return refuse(name, "PNG data does not decode: a chunk runs past the end of the data");
    }
    // A false here is no refusal: nothing has been logged or changed, and the same bytes go on to
    // SDL_image.
    if (format == Format::PNG && decodePNG(data, length)) return true;
    initDecoders();
    ZeroPaddedBytes bytes{data, length};
    SDL_RWops* rw = openZeroPadded(bytes);
    if (!rw) return refuse(name, "cannot read image data: %s", SDL_GetError());
    // Only the decoder the magic bytes named: the automatic loader would try every format it knows.
    SDL_Surface* surface = nullptr;
    switch (format) {
    case Format::PNG:
        surface = IMG_LoadPNG_RW(rw);
        break;
    case Format::JPEG:
        surface = IMG_LoadJPG_RW(rw);
        break;
    case Format::TIFF:
        surface = IMG_LoadTIF_RW(rw);
        break;
    case Format::RawData:
    case Format::Unknown:
        break;
    }
    // The loaders leave the stream open, so it is closed here whether or not they produced a
    // surface.
    SDL_RWclose(rw);
    SurfacePtr decoded(surface);
    if (!decoded) {
        return refuse(name, "%s data does not decode: %s", formatName(format), IMG_GetError());
    }
    // Has to be read from the decoder's own surface, since the converted one has an alpha channel
    // in every case. A colour key counts as alpha because it marks pixels as transparent.
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || SDL_HasColorKey(surface) ||
                       (surface->format->palette != nullptr && surface->format->Amask != 0);
    // RGBA32 means the bytes lie in memory as R, G, B, A whatever the machine's byte order.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    // Released before the pixel vector is allocated, so the decoder's surface, the converted one
    // and the copy never exist together.
    decoded.reset();
    if (!rgba) {
        return refuse(name, "cannot convert the %s picture to RGBA: %s", formatName(format), SDL_GetError());
    }
    // The size is checked again because the header reader and the decoder parse the data
    // independently; the limits must hold for what was really decoded.
    const int maxSize = maxSide();
    if (rgba->w <= 0 || rgba->h <= 0 || rgba->w > maxSize || rgba->h > maxSize) {
        return refuse(name, "decoded %s picture of %d x %d pixels is unusable", formatName(format), rgba->w,
                      rgba->h);
    }
    // Surface rows may be padded to a pitch wider than the pixels, so they are copied one by one
    // into a tightly packed buffer.
    const size_t row = size_t(rgba->w) * 4;
    std::vector<uint8_t> pixels(row * size_t(rgba->h));
    SDL_LockSurface(rgba.get());
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + size_t(y) * row,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), row);
    SDL_UnlockSurface(rgba.get());
    m_width = rgba->w;
    m_height = rgba->h;
    m_data = std::move(pixels);
    m_hasAlpha = alpha;
    if (format == Format::TIFF) {
        // The TIFF decoder always hands out RGBA; only a pixel that is not opaque shows real alpha.
        m_hasAlpha = false;
        // Starts at the first alpha byte and stops at the first pixel that is not opaque.
        for (size_t i = 3; i < m_data.size() && !m_hasAlpha; i += 4)
            m_hasAlpha = m_data[i] != 255;
    }
    m_premultipliedAlpha = false;
    m_format = format;
    return true;
}

// Touches the members only once the reader has succeeded, which lets decode carry on after a
// false.
bool Image::decodePNG(const uint8_t* data, size_t length) {
    PngReader::Picture picture;
    if (!PngReader::readRGBA(data, length, picture)) return false;
    m_width = picture.width;
    m_height = picture.height;
    m_data = std::move(picture.pixels);
    m_hasAlpha = picture.hasAlpha;
    m_premultipliedAlpha = false;
    m_format = Format::PNG;
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(path, bytes)) {
        logFormat(kTag, "cannot read picture %s", path.c_str());
        return false;
    }
    // The path doubles as the picture's name in a refusal.
    return initWithImageData(bytes.data(), bytes.size(), path);
}

bool Image::initWithRawData(const void* data, size_t length, int width, int height, int bitsPerComponent,
                            bool premultipliedAlpha) {
    if (!data || width <= 0 || height <= 0 || bitsPerComponent != 8) {
        logFormat(kTag, "raw picture of %d x %d pixels at %d bits per component refused", width, height,
                  bitsPerComponent);
        return false;
    }
    // The length must be checked before the copy below, which reads this many bytes regardless. A
    // 100 x 50 picture needs 20000; bytes beyond that are ignored.
    const size_t needed = size_t(width) * size_t(height) * 4;
    if (length < needed) {
        logFormat(kTag, "raw picture of %d x %d pixels needs %zu bytes, got %zu", width, height, needed,
                  length);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    return initWithPixels(std::vector<uint8_t>(bytes, bytes + needed), width, height, premultipliedAlpha);
}

// Takes a buffer that is too long and cuts it to size. The picture is marked as having alpha
// without looking at the pixels, so premultiplyAlpha will process it unless it is declared
// premultiplied.
bool Image::initWithPixels(std::vector<uint8_t> rgba, int width, int height, bool premultipliedAlpha) {
    // Sides of zero or less give 0 instead of being converted to a huge unsigned size.
    const size_t needed = width > 0 && height > 0 ? size_t(width) * size_t(height) * 4 : 0;
    if (needed == 0 || rgba.size() < needed) {
        logFormat(kTag, "raw picture of %d x %d pixels needs %zu bytes, got %zu", width, height, needed,
                  rgba.size());
        return false;
    }
    rgba.resize(needed);
    m_data = std::move(rgba);
    m_width = width;
    m_height = height;
    m_hasAlpha = true;
    m_premultipliedAlpha = premultipliedAlpha;
    m_format = Format::RawData;
    return true;
}

namespace {

// JPEG keeps no alpha: the pixels go through an RGB surface.
bool saveJPEG(const uint8_t* rgba, int width, int height, const std::string& path, std::string& why) {
    initDecoders();
    // This surface borrows the caller's pixels instead of copying them. The const is cast away for
    // SDL's signature; the conversion only reads.
    SurfacePtr source(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_RGBA32));
    // A missing source gives a missing result, so one check covers both failures, and SDL's error
    // text is right for either.
    SurfacePtr rgb(source ? SDL_ConvertSurfaceFormat(source.get(), SDL_PIXELFORMAT_RGB24, 0) : nullptr);
    if (!rgb) {
        why = SDL_GetError();
        return false;
    }
    if (IMG_SaveJPG(rgb.get(), path.c_str(), 90) == 0) return true;
    why = IMG_GetError();
    return false;
}

} // namespace

// The extension is settled before anything is written, so an unknown one creates no file. The
// pixels must match the stored width and height, as the writers are given no length.
bool Image::saveToFile(const std::string& path, bool isToRGB) const {
    if (m_data.empty()) {
        logFormat(kTag, "no pixels to save to %s", path.c_str());
        return false;
    }
    const std::string ext = lowerExtension(path);
    const bool png = ext == "png";
    const bool jpeg = ext == "jpg" || ext == "jpeg";
    if (!png && !jpeg) {
        logFormat(kTag, "cannot save %s: the extension names neither PNG nor JPEG", path.c_str());
        return false;
    }
    std::string why;
    // The flag is inverted because the PNG writer is told whether to keep alpha. JPEG has no such
    // choice.
    const bool saved = png ? PngWriter::writeFile(m_data.data(), m_width, m_height, !isToRGB, path, why)
                           : saveJPEG(m_data.data(), m_width, m_height, path, why);
    if (!saved) {
        logFormat(kTag, "cannot save %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// The bounds test also covers an empty picture, whose sides are 0. In a picture 10 wide, column 3
// of row 2 starts at byte (2 * 10 + 3) * 4 = 92. Colours come back as stored, premultiplied if the
// picture is.
Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    const uint8_t* p = m_data.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Swaps rows from the outside in through a one-row buffer. Of three rows, 0 and 2 change places
// and 1 stays; with no rows the loop does not run. A second call restores the picture.
void Image::flipVertical() {
    const size_t row = size_t(m_width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = m_data.data() + size_t(top) * row;
        uint8_t* b = m_data.data() + size_t(bottom) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

} // namespace engine
