#include "player/util/MD5.h"

#include <cstdio>
#include <cstring>

namespace {

// Per-step shift amounts, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The additive constants: floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr uint32_t rotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

void transform(uint32_t state[4], const unsigned char block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) |
               (uint32_t(block[i * 4 + 2]) << 16) | (uint32_t(block[i * 4 + 3]) << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        uint32_t rotated = rotateLeft(a + f + x[k] + kSine[i], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void encodeLittleEndian(unsigned char* out, const uint32_t* in, int words) {
    for (int i = 0; i < words; ++i) {
        out[i * 4] = static_cast<unsigned char>(in[i] & 0xff);
        out[i * 4 + 1] = static_cast<unsigned char>((in[i] >> 8) & 0xff);
        out[i * 4 + 2] = static_cast<unsigned char>((in[i] >> 16) & 0xff);
        out[i * 4 + 3] = static_cast<unsigned char>((in[i] >> 24) & 0xff);
    }
}

} // namespace

void MD5Init(MD5Context* context) {
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    std::memset(context->buffer, 0, sizeof context->buffer);
}

void MD5Update(MD5Context* context, const unsigned char* bytes, unsigned int length) {
    if (length == 0 || !bytes) return;
    unsigned int index = (context->count[0] >> 3) & 0x3f;
    uint32_t addedBits = static_cast<uint32_t>(length) << 3;
    context->count[0] += addedBits;
    if (context->count[0] < addedBits) context->count[1]++;
    context->count[1] += static_cast<uint32_t>(length) >> 29;

    unsigned int room = 64 - index;
    unsigned int i = 0;
    if (length >= room) {
        std::memcpy(&context->buffer[index], bytes, room);
        transform(context->state, context->buffer);
        for (i = room; i + 63 < length; i += 64)
            transform(context->state, &bytes[i]);
        index = 0;
    }
    std::memcpy(&context->buffer[index], &bytes[i], length - i);
}

void MD5Final(unsigned char digest[16], MD5Context* context) {
    static const unsigned char padding[64] = {0x80};
    unsigned char bits[8];
    encodeLittleEndian(bits, context->count, 2);
    unsigned int index = (context->count[0] >> 3) & 0x3f;
    unsigned int padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, padding, padLength);
    MD5Update(context, bits, 8);
    encodeLittleEndian(digest, context->state, 4);
    std::memset(context, 0, sizeof *context);
}

std::unique_ptr<char[]> MD5String(const unsigned char* bytes, unsigned int length) {
    MD5Context context;
    unsigned char digest[16];
    MD5Init(&context);
    MD5Update(&context, bytes, length);
    MD5Final(digest, &context);
    auto text = std::make_unique<char[]>(33);
    for (int i = 0; i < 16; ++i)
        std::snprintf(&text[i * 2], 3, "%02x", digest[i]);
    text[32] = '\0';
    return text;
}

void MD5Print(const unsigned char digest[16]) {
    for (int i = 0; i < 16; ++i)
        std::printf("%02x", digest[i]);
}
