/*
 * Computes MD5 digests and renders them as hexadecimal text. A context goes through MD5Init, any
 * number of MD5Update calls and one MD5Final: updates gather input into 64-byte blocks, and
 * transform mixes each full block into the four state words. The string and file helpers run that
 * same sequence on a context of their own, so splitting the input differently does not change the
 * digest.
 */
#include "player/util/MD5.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The four rounds' functions are lambdas, so each round gets its own inlined copy of step.
// One step of a round: a += f(b, c, d) + word + constant, rotated, plus b. The 64 steps are
// written out (below) so the compiler keeps the four state words in registers; hashing the
// preview's files is bound by this loop.
template <class F>
inline void step(F f, uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t constant,
                 int shift) {
    // The word and constant do not wait for the previous step; adding them first shortens the
    // chain through b.
    a += word + constant;
    a += f(b, c, d);
    // A left rotation; the shifts used run from 4 to 23, so neither half shifts by 0 or 32, the
    // latter being undefined for a 32-bit word.
    a = ((a << shift) | (a >> (32 - shift))) + b;
}

// Picks the bit of y where x has a 1 and the bit of z where it has a 0, without needing the
// complement of x.
constexpr auto roundF = [](uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); };
// (x & z) | (y & ~z); the two halves share no bit, so they may be added, and y & ~z does not
// wait for x.
constexpr auto roundG = [](uint32_t x, uint32_t y, uint32_t z) { return (y & ~z) + (x & z); };
constexpr auto roundH = [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; };
constexpr auto roundI = [](uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); };

// The caller's bytes may start at any address, so the word is copied out rather than read through
// a cast pointer.
inline uint32_t loadLittleEndian(const unsigned char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t word;
        std::memcpy(&word, p, 4);
        return word;
    } else {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
}

// The additive constants are floor(abs(sin(i + 1)) * 2^32); the shifts are four per round.
void transform(uint32_t state[4], const unsigned char block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = loadLittleEndian(block + i * 4);
    // The steps work on copies, because the old state is needed again at the end.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Instead of moving values between variables, each call shifts the roles: the word written
    // goes a, d, c, b and round again. This first round takes the message words in order.
    step(roundF, a, b, c, d, x[0], 0xd76aa478, 7);
    step(roundF, d, a, b, c, x[1], 0xe8c7b756, 12);
    step(roundF, c, d, a, b, x[2], 0x242070db, 17);
    step(roundF, b, c, d, a, x[3], 0xc1bdceee, 22);
    step(roundF, a, b, c, d, x[4], 0xf57c0faf, 7);
    step(roundF, d, a, b, c, x[5], 0x4787c62a, 12);
    step(roundF, c, d, a, b, x[6], 0xa8304613, 17);
    step(roundF, b, c, d, a, x[7], 0xfd469501, 22);
    step(roundF, a, b, c, d, x[8], 0x698098d8, 7);
    step(roundF, d, a, b, c, x[9], 0x8b44f7af, 12);
    step(roundF, c, d, a, b, x[10], 0xffff5bb1, 17);
    step(roundF, b, c, d, a, x[11], 0x895cd7be, 22);
    step(roundF, a, b, c, d, x[12], 0x6b901122, 7);
    step(roundF, d, a, b, c, x[13], 0xfd987193, 12);
    step(roundF, c, d, a, b, x[14], 0xa679438e, 17);
    step(roundF, b, c, d, a, x[15], 0x49b40821, 22);

    // The second round starts at word 1 and moves on by 5 modulo 16: 1, 6, 11, 0 and so on, so it
    // uses each word once.
    step(roundG, a, b, c, d, x[1], 0xf61e2562, 5);
    step(roundG, d, a, b, c, x[6], 0xc040b340, 9);
    step(roundG, c, d, a, b, x[11], 0x265e5a51, 14);
    step(roundG, b, c, d, a, x[0], 0xe9b6c7aa, 20);
    step(roundG, a, b, c, d, x[5], 0xd62f105d, 5);
    step(roundG, d, a, b, c, x[10], 0x02441453, 9);
    step(roundG, c, d, a, b, x[15], 0xd8a1e681, 14);
    step(roundG, b, c, d, a, x[4], 0xe7d3fbc8, 20);
    step(roundG, a, b, c, d, x[9], 0x21e1cde6, 5);
    step(roundG, d, a, b, c, x[14], 0xc33707d6, 9);
    step(roundG, c, d, a, b, x[3], 0xf4d50d87, 14);
    step(roundG, b, c, d, a, x[8], 0x455a14ed, 20);
    step(roundG, a, b, c, d, x[13], 0xa9e3e905, 5);
    step(roundG, d, a, b, c, x[2], 0xfcefa3f8, 9);
    step(roundG, c, d, a, b, x[7], 0x676f02d9, 14);
    step(roundG, b, c, d, a, x[12], 0x8d2a4c8a, 20);

    // The third round starts at word 5 and moves on by 3 modulo 16: 5, 8, 11, 14, 1.
    step(roundH, a, b, c, d, x[5], 0xfffa3942, 4);
    step(roundH, d, a, b, c, x[8], 0x8771f681, 11);
    step(roundH, c, d, a, b, x[11], 0x6d9d6122, 16);
    step(roundH, b, c, d, a, x[14], 0xfde5380c, 23);
    step(roundH, a, b, c, d, x[1], 0xa4beea44, 4);
    step(roundH, d, a, b, c, x[4], 0x4bdecfa9, 11);
    step(roundH, c, d, a, b, x[7], 0xf6bb4b60, 16);
    step(roundH, b, c, d, a, x[10], 0xbebfbc70, 23);
    step(roundH, a, b, c, d, x[13], 0x289b7ec6, 4);
    step(roundH, d, a, b, c, x[0], 0xeaa127fa, 11);
    step(roundH, c, d, a, b, x[3], 0xd4ef3085, 16);
    step(roundH, b, c, d, a, x[6], 0x04881d05, 23);
    step(roundH, a, b, c, d, x[9], 0xd9d4d039, 4);
    step(roundH, d, a, b, c, x[12], 0xe6db99e5, 11);
    step(roundH, c, d, a, b, x[15], 0x1fa27cf8, 16);
    step(roundH, b, c, d, a, x[2], 0xc4ac5665, 23);

    // The fourth round starts at word 0 and moves on by 7 modulo 16: 0, 7, 14, 5.
    step(roundI, a, b, c, d, x[0], 0xf4292244, 6);
    step(roundI, d, a, b, c, x[7], 0x432aff97, 10);
    step(roundI, c, d, a, b, x[14], 0xab9423a7, 15);
    step(roundI, b, c, d, a, x[5], 0xfc93a039, 21);
    step(roundI, a, b, c, d, x[12], 0x655b59c3, 6);
    step(roundI, d, a, b, c, x[3], 0x8f0ccc92, 10);
    step(roundI, c, d, a, b, x[10], 0xffeff47d, 15);
    step(roundI, b, c, d, a, x[1], 0x85845dd1, 21);
    step(roundI, a, b, c, d, x[8], 0x6fa87e4f, 6);
    step(roundI, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    step(roundI, c, d, a, b, x[6], 0xa3014314, 15);
    step(roundI, b, c, d, a, x[13], 0x4e0811a1, 21);
    step(roundI, a, b, c, d, x[4], 0xf7537e82, 6);
    step(roundI, d, a, b, c, x[11], 0xbd3af235, 10);
    step(roundI, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    step(roundI, b, c, d, a, x[9], 0xeb86d391, 21);

    // Adding to the old state chains the blocks, so the digest depends on each block and on their
    // order; the sums wrap modulo 2^32 as the algorithm requires.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Shifts give the same bytes on a machine of either byte order. It serves both the bit count in
// the last block and the digest itself.
void encodeLittleEndian(unsigned char* out, const uint32_t* in, int words) {
    for (int i = 0; i < words; ++i) {
        out[i * 4] = static_cast<unsigned char>(in[i] & 0xff);
        out[i * 4 + 1] = static_cast<unsigned char>((in[i] >> 8) & 0xff);
        out[i * 4 + 2] = static_cast<unsigned char>((in[i] >> 16) & 0xff);
        out[i * 4 + 3] = static_cast<unsigned char>((in[i] >> 24) & 0xff);
    }
}

// The digest as 32 lower-case hexadecimal digits ("%02x" per byte) and a NUL.
void writeHex(const unsigned char digest[16], char* out) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // The high half comes first, so byte 0x4d is written as "4d".
        out[i * 2] = kDigits[digest[i] >> 4];
        out[i * 2 + 1] = kDigits[digest[i] & 0x0f];
    }
    out[32] = '\0';
}

} // namespace

// Must run before the first update, and again before a context is reused, because MD5Final leaves
// the starting state zeroed.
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
    // Bits divided by 8 are bytes, and modulo 64 they tell how many already wait in the buffer. It
    // has to be read before the count grows.
    unsigned int index = (context->count[0] >> 3) & 0x3f;
    uint32_t addedBits = static_cast<uint32_t>(length) << 3;
    context->count[0] += addedBits;
    // An unsigned sum smaller than what was added has wrapped: 0xfffffff8 plus 16 bits gives 8, so
    // one is carried into the high word.
    if (context->count[0] < addedBits) context->count[1]++;
    // The shift by 3 above lost the top three bits of the length; they belong in the high word.
    context->count[1] += static_cast<uint32_t>(length) >> 29;

    unsigned int room = 64 - index;
    unsigned int i = 0;
    // With 60 bytes waiting and 100 arriving, room is 4: those complete the buffered block, bytes
    // 4 to 67 are hashed straight from the input, and the last 32 go to the start of the buffer.
    if (length >= room) {
        std::memcpy(&context->buffer[index], bytes, room);
        transform(context->state, context->buffer);
        for (i = room; i + 63 < length; i += 64)
            transform(context->state, &bytes[i]);
        index = 0;
    }
    // Fewer than 64 bytes are ever left here, so the buffer never stays full between calls. When
    // no block was completed, i is 0 and the input is appended after the waiting bytes.
    std::memcpy(&context->buffer[index], &bytes[i], length - i);
}

void MD5Final(unsigned char digest[16], MD5Context* context) {
    // The first byte sets the single 1 bit that ends the message; the others are zero.
    static const unsigned char padding[64] = {0x80};
    unsigned char bits[8];
    // The length is saved before padding, since the updates below count the padding bytes as well.
    encodeLittleEndian(bits, context->count, 2);
    unsigned int index = (context->count[0] >> 3) & 0x3f;
    // Pads to 56 modulo 64, leaving 8 bytes for the length, and always by at least one byte. With
    // 3 bytes waiting it adds 53; with 60 it adds 60, running into one more block. The most is 64,
    // the size of the table.
    unsigned int padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, padding, padLength);
    // These 8 bytes complete the block, so the state is final before it is read out.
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
    writeHex(digest, text.get());
    return text;
}

std::string MD5DigestText(const unsigned char digest[16]) {
    char text[33];
    writeHex(digest, text);
    // The explicit length leaves the terminating NUL out of the string.
    return std::string(text, 32);
}

std::string MD5FileString(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    // A book's video may be large: the file is hashed a piece at a time, never held whole.
    std::vector<unsigned char> piece(64 * 1024);
    MD5Context context;
    MD5Init(&context);
    size_t got;
    // A short read does not end the loop; only a read of nothing does, which can mean the end of
    // the file or an error.
    while ((got = std::fread(piece.data(), 1, piece.size(), file)) > 0)
        MD5Update(&context, piece.data(), static_cast<unsigned int>(got));
    // The error flag belongs to the open stream, so it is taken before closing.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    unsigned char digest[16];
    MD5Final(digest, &context);
    // After a read error the digest covers only part of the file, so it is dropped for the empty
    // text.
    return failed ? std::string() : MD5DigestText(digest);
}

void MD5Print(const unsigned char digest[16]) {
    for (int i = 0; i < 16; ++i)
        std::printf("%02x", digest[i]);
}
