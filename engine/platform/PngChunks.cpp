/*
 * Computes a chunk's CRC-32 in one libdeflate call, starting from 0.
 */
#include "engine/platform/PngChunks.h"

#include <libdeflate.h>

namespace engine::png {

uint32_t chunkCrc(const uint8_t* typeAndData, size_t length) {
    return libdeflate_crc32(0, typeAndData, length);
}

} // namespace engine::png
