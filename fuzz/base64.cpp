// Base64 text arrives from books; decoding any text must be safe, and encoding then decoding any
// bytes must give them back.
#include "player/util/Base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string decoded = base64_decode(text);
    if (decoded.size() > size / 4 * 3 + 2) std::abort();

    std::string encoded = base64_encode(data, static_cast<unsigned int>(size));
    if (encoded.size() % 4 != 0 || base64_decode(encoded) != text) std::abort();

    // Re-encoding decoded bytes gives a text that decodes to the same bytes.
    std::string again = base64_encode(reinterpret_cast<const unsigned char*>(decoded.data()),
                                      static_cast<unsigned int>(decoded.size()));
    if (base64_decode(again) != decoded) std::abort();
    return 0;
}
