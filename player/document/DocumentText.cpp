#include "player/document/DocumentText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips the blanks and the '+' sign that the C conversions accept before a number; `end` is the end
// of the text (strlen is avoided: the text may be a 10 MB attribute).
const char* numberStart(const char* text, bool& negative) {
    negative = false;
    while (isBlank(*text))
        ++text;
    if (*text == '+') {
        ++text;
        if (*text == '-' || *text == '+') return nullptr;
    } else if (*text == '-') {
        negative = true;
    }
    return text;
}

// The longest run a decimal number can use; bounds the scan of a huge attribute.
const char* numberEnd(const char* text) {
    constexpr size_t kMaxNumberChars = 4096;
    const char* end = text;
    while (*end && end - text < static_cast<std::ptrdiff_t>(kMaxNumberChars))
        ++end;
    return end;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Up to nine leading digits and no more, the usual integer of a document, read without the
// general conversion. False for anything else (a sign, blanks, ten digits or more).
bool plainInt(const char* text, int& value) {
    int v = 0, digits = 0;
    for (; isDigit(*text); ++text) {
        if (++digits > 9) return false;
        v = v * 10 + (*text - '0');
    }
    if (digits == 0) return false;
    value = v;
    return true;
}

// Digits, a point and more digits (fifteen digits at most, no sign, no exponent): the usual
// decimal of a document. Such a mantissa and power of ten are exact doubles, so their quotient is
// the nearest double to the text, as the general conversion reads it. False for anything else.
bool plainDecimal(const char* text, double& value) {
    constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    for (; isDigit(*text); ++text) {
        if (++digits > 15) return false;
        mantissa = mantissa * 10 + static_cast<uint64_t>(*text - '0');
    }
    if (digits == 0) return false;
    if (*text == '.') {
        for (++text; isDigit(*text); ++text, ++fraction) {
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(*text - '0');
        }
    }
    if (*text == '.' || *text == 'e' || *text == 'E') return false;
    value = static_cast<double>(mantissa) / kPowers[fraction];
    return true;
}

// Appends the frame index that [begin, end) starts with, if any.
void appendFrame(const char* begin, const char* end, std::vector<int>& frames) {
    if (int plain = 0; plainInt(begin, plain)) {
        frames.push_back(plain);
        return;
    }
    bool negative = false;
    const char* start = numberStart(begin, negative);
    if (!start) return;
    // Blanks may run on past the end of an item whose spaces after it were left out.
    start = std::min(start, end);
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(start, end, value);
    if (ec == std::errc()) {
        frames.push_back(static_cast<int>(
            std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    } else if (ec == std::errc::result_out_of_range) {
        frames.push_back(negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
    }
}

// The value of each byte as a hexadecimal digit, -1 for a byte that is not one: a book's colours
// are read by the hundred thousand.
constexpr auto kHexDigits = [] {
    std::array<int8_t, 256> digits{};
    digits.fill(-1);
    for (int c = 0; c < 10; ++c)
        digits[size_t('0' + c)] = int8_t(c);
    for (int c = 0; c < 6; ++c)
        digits[size_t('a' + c)] = digits[size_t('A' + c)] = int8_t(10 + c);
    return digits;
}();

int hexDigit(char c) {
    return kHexDigits[static_cast<unsigned char>(c)];
}

} // namespace

int documentIntOfText(const char* text) {
    if (int plain = 0; plainInt(text, plain)) return plain;
    bool negative = false;
    const char* start = numberStart(text, negative);
    if (!start) return 0;
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(start, numberEnd(start), value);
    if (ec == std::errc::result_out_of_range)
        return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    if (ec != std::errc()) return 0;
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

float documentNumberOfText(const char* text) {
    if (double plain = 0; plainDecimal(text, plain)) return static_cast<float>(plain);
    bool negative = false;
    const char* start = numberStart(text, negative);
    if (!start) return 0;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(start, numberEnd(start), value, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(value)) return 0;
    if (std::fabs(value) > std::numeric_limits<float>::max()) return 0;
    return static_cast<float>(value);
}

int documentWholeNumber(const char* text) {
    const float value = documentNumber(text);
    // Compared as doubles: INT_MAX itself does not exist as a float.
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

bool documentFlagTrue(const char* text) {
    return text && std::strcmp(text, "True") == 0;
}

bool documentFlagOne(const char* text) {
    return text && std::strcmp(text, "1") == 0;
}

bool parseDocumentColor(const char* text, const char* defaultText, engine::Color4F& color) {
    if (!text || !*text) text = defaultText ? defaultText : "";
    uint32_t value = 0;
    int digits = 0;
    for (const char* c = text; *c; ++c) {
        const int d = hexDigit(*c);
        if (d < 0 || digits == 8) return false;
        value = (value << 4) | static_cast<uint32_t>(d);
        ++digits;
    }
    if (digits == 6) {
        value = (value << 8) | 0xffu;
    } else if (digits != 8) {
        return false;
    }
    color = engine::Color4F(static_cast<float>((value >> 24) & 0xffu) / 255.0f,
                            static_cast<float>((value >> 16) & 0xffu) / 255.0f,
                            static_cast<float>((value >> 8) & 0xffu) / 255.0f,
                            static_cast<float>(value & 0xffu) / 255.0f);
    return true;
}

bool parseDocumentColor(const char* text, const engine::Color4F& fallback, engine::Color4F& color) {
    if (!text || !*text) {
        color = fallback;
        return true;
    }
    return parseDocumentColor(text, nullptr, color);
}

namespace {

// Reads the usual item at `item`: spaces, one to nine digits, spaces, then a comma or the end of
// the text. Returns where that comma or end is, or null for any other item.
const char* plainFrame(const char* item, std::vector<int>& frames) {
    const char* c = item;
    while (*c == ' ')
        ++c;
    int value = 0, digits = 0;
    for (; isDigit(*c) && digits < 9; ++c, ++digits)
        value = value * 10 + (*c - '0');
    if (digits == 0 || isDigit(*c)) return nullptr;
    while (*c == ' ')
        ++c;
    if (*c && *c != ',') return nullptr;
    frames.push_back(value);
    return c;
}

// Reads any other item, [item, end) (end is a comma or the end of the text).
void otherFrame(const char* item, const char* end, std::vector<int>& frames, std::string& unspaced) {
    // Spaces around an item are read without a copy; only spaces inside one are taken out of a
    // copy of it.
    const char* first = item;
    const char* last = end;
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    const std::string_view written(first, static_cast<size_t>(last - first));
    if (written.find(' ') == std::string_view::npos) {
        appendFrame(first, last, frames);
        return;
    }
    unspaced.clear();
    for (char letter : written)
        if (letter != ' ') unspaced.push_back(letter);
    appendFrame(unspaced.c_str(), unspaced.c_str() + unspaced.size(), frames);
}

} // namespace

void appendDocumentFrameList(const char* text, std::vector<int>& frames) {
    if (!text || !*text) return;
    // One allocation for a list of the usual length (a text of commas alone reserves no more).
    constexpr size_t kUsualItems = 64;
    size_t items = 1;
    for (const char* c = text; *c && items < kUsualItems; ++c)
        items += *c == ',';
    frames.reserve(frames.size() + items);
    std::string unspaced; // an item written with spaces, without them
    for (const char* item = text;; ++item) {
        const char* end = plainFrame(item, frames);
        if (!end) {
            end = item;
            while (*end && *end != ',')
                ++end;
            otherFrame(item, end, frames, unspaced);
        }
        if (!*end) break;
        item = end;
    }
}

bool findVocabularyValue(std::span<const VocabularyWord> words, const char* text, int& value) {
    if (!text) text = "";
    for (const VocabularyWord& w : words) {
        // The first letter settles most misses without a call.
        if (w.word[0] == text[0] && std::strcmp(w.word, text) == 0) {
            value = w.value;
            return true;
        }
    }
    return false;
}

const char* vocabularyWord(std::span<const VocabularyWord> words, int value) {
    for (const VocabularyWord& w : words)
        if (w.value == value && w.word[0]) return w.word;
    return nullptr;
}

int vocabularyValue(std::span<const VocabularyWord> words, const char* text, int fallback) {
    int value = fallback;
    findVocabularyValue(words, text, value);
    return value;
}
