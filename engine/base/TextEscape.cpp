/*
 * Turns arbitrary bytes into text that a JSON reader or a terminal can take. Both writers step
 * through the input by what utf8SequenceLength() reports: 0 is a bad byte, replaced or escaped on
 * its own; 1 is ASCII, escaped where needed; a longer sequence is copied whole, apart from the
 * controls printableText() escapes. Each step covers at least one byte, so the loops end on any
 * input.
 */
#include "engine/base/TextEscape.h"

#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    char buffer[16];
    // digits is a minimum width filled with zeros: 0x1b with 2 digits gives 1b, and 7 gives 07.
    std::snprintf(buffer, sizeof buffer, "%s%0*x", prefix, digits, value);
    out += buffer;
}

// The escape of the ASCII controls both forms spell the same way; null for the others.
const char* shortEscape(unsigned char c) {
    switch (c) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    // Escaped as well, so that a backslash followed by n in the input cannot be taken for a line
    // break.
    case '\\':
        return "\\\\";
    default:
        return nullptr;
    }
}

} // namespace

// at must lie inside text, as the first byte is read unchecked. The lead byte gives the length,
// the smallest code point allowed for it and the first bits; each continuation byte adds six more.
// C3 A9 gives 3 << 6 | 0x29 = 0xE9, at least 0x80, so 2; C0 AF gives 0x2F, below 0x80, so 0.
size_t utf8SequenceLength(std::string_view text, size_t at) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(at);
    size_t length;
    uint32_t minimum;
    uint32_t codePoint;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = c & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a cut-off sequence.
    if (at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(at + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

std::string jsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = utf8SequenceLength(text, i);
        if (length != 1) {
            if (length == 0)
                out += "\\ufffd";
            else
                out.append(text.substr(i, length));
            i += length == 0 ? 1 : length;
            continue;
        }
        if (const char* escape = shortEscape(c))
            out += escape;
        else if (c == '"')
            out += "\\\"";
        else if (c == '\b')
            out += "\\b";
        else if (c == '\f')
            out += "\\f";
        else if (c < 0x20 || c == 0x7F)
            appendHex(out, "\\u", c, 4);
        else
            out += static_cast<char>(c);
        ++i;
    }
    out += '"';
    return out;
}

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            appendHex(out, "\\x", c, 2);
            ++i;
        } else if (length > 1) {
            // After the lead byte C2 the second byte equals the code point: C2 9B is 2 << 6 | 0x1B
            // = 0x9B.
            const unsigned char second = static_cast<unsigned char>(text[i + 1]);
            // U+0080 to U+009F are control characters too: U+009B starts an escape sequence.
            if (c == 0xC2 && second < 0xA0)
                appendHex(out, "\\u", second, 4);
            else
                out.append(text.substr(i, length));
            i += length;
        } else {
            if (const char* escape = shortEscape(c))
                out += escape;
            else if (c < 0x20 || c == 0x7F)
                appendHex(out, "\\x", c, 2);
            else
                out += static_cast<char>(c);
            ++i;
        }
    }
    return out;
}

} // namespace engine
