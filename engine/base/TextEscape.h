#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Writing text that came from outside (a book's file names and texts) where another program reads
// it: a JSON reader, or a terminal.

// The length of the valid UTF-8 sequence starting at text[at] (1 for ASCII), or 0 when the bytes
// there are not one: a stray continuation byte, a cut-off sequence, an overlong form, a surrogate
// or a value past U+10FFFF.
size_t utf8SequenceLength(std::string_view text, size_t at);

// The text as a JSON string literal, quotes included. Bytes that are not UTF-8 become U+FFFD, so
// the result is valid JSON whatever the text holds.
std::string jsonString(std::string_view text);

// The text as it may go to a terminal: control characters (a line break, an escape sequence),
// backslashes and bytes that are not UTF-8 are written as escapes (\n, \\, \x1b, \u009b), so that
// nothing a book names can start a line of its own or steer the terminal.
std::string printableText(std::string_view text);

} // namespace engine
