#pragma once

#include <cstddef>
#include <cstdint>

// The framing of a PNG file shared by its reader and its writer: the signature, big-endian words
// and the chunk checksum (the same CRC-32 zlib uses).
namespace engine::png {

inline constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length field may not reach 2^31.
inline constexpr uint32_t kMaxChunkLength = 0x7fffffffu;

enum ColorType : uint8_t { Gray = 0, RGB = 2, Palette = 3, GrayAlpha = 4, RGBA = 6 };
enum Filter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

inline uint32_t readBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline void writeBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The checksum of a chunk's type and data, as its last four bytes hold it.
uint32_t chunkCrc(const uint8_t* typeAndData, size_t length);

// The predictor of the Paeth filter: whichever of left, above and upper-left is nearest to
// left + above - upper-left, in that order on ties.
inline uint8_t paethPredictor(int a, int b, int c) {
    const int pa = b > c ? b - c : c - b;
    const int pb = a > c ? a - c : c - a;
    const int sum = a + b - 2 * c;
    const int pc = sum < 0 ? -sum : sum;
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

} // namespace engine::png
