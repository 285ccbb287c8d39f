/*
 * Converts bytes to Base64 text and back, in groups of three bytes to four characters. Both
 * directions rest on one alphabet string: the encoder indexes it, and the decoder uses a reverse
 * table built from it at compile time, so the two cannot disagree. Neither function keeps state
 * between calls.
 */
#include "player/util/Base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';

// Six-bit value of each byte, or -1 for bytes outside the alphabet.
constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    // Zero is the value of "A", so bytes outside the alphabet need a different mark.
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = makeDecodeTable();

} // namespace

std::string base64_encode(const unsigned char* bytes, unsigned int length) {
    std::string out;
    if (!bytes) return out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    unsigned int rest = length - i;
    if (rest == 0) return out;
    // One or two bytes remain; the bits they lack stay zero. The single byte 0x4d splits into 19
    // and 16, which gives "TQ==".
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : kPad;
    out += kPad;
    return out;
}

std::string base64_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int count = 0;
    for (unsigned char c : text) {
        int value = kDecodeTable[c];
        if (value < 0) break; // "=" is outside the table too: padding ends the data
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xff);
            out += static_cast<char>((group >> 8) & 0xff);
            out += static_cast<char>(group & 0xff);
            group = 0;
            count = 0;
        }
    }
    // Two characters carry 12 bits, so the low 4 are filler; three carry 18, with 2 of filler.
    // "TQ" is 19 * 64 + 16 = 1232, and 1232 >> 4 is 0x4d again.
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xff);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xff);
        out += static_cast<char>((group >> 2) & 0xff);
    }
    return out;
}
