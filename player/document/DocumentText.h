#pragma once

#include "engine/base/Types.h"

#include <cstddef>
#include <span>
#include <vector>

// Lenient readings of the book document's texts. Every function accepts a null or empty text and
// never fails: a text that holds no number reads as 0.

// The leading decimal integer of the text (leading blanks and a sign allowed); 0 when there is
// none. A value outside the int range is clamped to it.
inline int documentInt(const char* text);
// documentInt of a text that is not empty.
int documentIntOfText(const char* text);
inline int documentInt(const char* text) {
    // Most of the values a builder reads are absent, and read as the empty text: no call for those.
    return !text || !*text ? 0 : documentIntOfText(text);
}
// The leading decimal floating-point number of the text, as a float; 0 when there is none. A value
// that reads as infinite or not-a-number, or that does not fit a float, is taken as 0 (an object
// placed at infinity is never what an author meant).
inline float documentNumber(const char* text);
// documentNumber of a text that is not empty.
float documentNumberOfText(const char* text);
inline float documentNumber(const char* text) {
    return !text || !*text ? 0 : documentNumberOfText(text);
}
// documentNumber cut toward zero, clamped to the int range.
int documentWholeNumber(const char* text);
// True exactly when the text is "True" (the flags the authoring tool writes as words).
bool documentFlagTrue(const char* text);
// True exactly when the text is "1".
bool documentFlagOne(const char* text);

// Reads a colour written as six (RGB, opaque) or eight (RGBA) hexadecimal digits into `color`. An
// empty text reads `defaultText` instead. Any other text (stray characters, another number of
// digits) leaves `color` unchanged and returns false.
bool parseDocumentColor(const char* text, const char* defaultText, engine::Color4F& color);
// The same with the default already read: an empty text gives `fallback` without reading a digit
// (most records give no colour, and a record has several).
bool parseDocumentColor(const char* text, const engine::Color4F& fallback, engine::Color4F& color);

// Appends the comma-separated frame indexes of the text to `frames`; spaces are ignored, and an
// item that does not start with a number is skipped.
void appendDocumentFrameList(const char* text, std::vector<int>& frames);

// One word of a vocabulary and the number it stands for.
struct VocabularyWord {
    const char* word;
    int value;
};

// The value of the first entry whose word equals the text exactly, or `fallback`.
int vocabularyValue(std::span<const VocabularyWord> words, const char* text, int fallback);
// As above, but reports whether the text was found instead of falling back.
bool findVocabularyValue(std::span<const VocabularyWord> words, const char* text, int& value);
// The first non-empty word that stands for `value`, or null when none does (a fallback value, or
// a number the document writes as digits).
const char* vocabularyWord(std::span<const VocabularyWord> words, int value);
