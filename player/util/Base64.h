#pragma once

#include <string>

// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding), used for pictures embedded as text.

// Encodes `length` bytes, padded with "=" to a multiple of four characters, without line breaks.
// A null `bytes` encodes as the empty text.
std::string base64_encode(const unsigned char* bytes, unsigned int length);

// Decodes from the start of `text` up to its end, its first "=" or its first character outside
// the alphabet (so a line break ends the decoding). A trailing group of two characters gives one
// byte, of three two bytes; a single left-over character gives nothing.
std::string base64_decode(const std::string& text);
