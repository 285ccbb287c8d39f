/*
 * Backs an FFmpeg I/O context with memory: a caller's byte vector when reading, m_written when
 * writing. FFmpeg calls read, write and seek with the object itself as the opaque pointer, and
 * they share m_position as the one cursor. The context keeps that pointer, so the object must stay
 * at its address while FFmpeg uses it.
 */
#include "hosts/desktop/VideoMemoryIO.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBufferSize = 32 * 1024;

} // namespace

VideoMemoryIO::VideoMemoryIO(const std::vector<unsigned char>& bytes) : m_source(&bytes) {
    allocate(false);
}

VideoMemoryIO::VideoMemoryIO() {
    allocate(true);
}

void VideoMemoryIO::allocate(bool writable) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    // On failure m_context stays null, which the destructor and takeBytes() both check for.
    if (!buffer) return;
    m_context = avio_alloc_context(buffer, kBufferSize, writable ? 1 : 0, this, writable ? nullptr : &read,
                                   writable ? &write : nullptr, &seek);
    if (!m_context) av_free(buffer);
}

VideoMemoryIO::~VideoMemoryIO() {
    if (!m_context) return;
    // The context may have swapped its buffer for one of its own: free the one it holds now.
    av_freep(&m_context->buffer);
    avio_context_free(&m_context);
}

std::vector<unsigned char> VideoMemoryIO::takeBytes() {
    // Bytes still in the context's buffer reach m_written only through this flush, so it must come
    // before the move.
    if (m_context) avio_flush(m_context);
    m_position = 0;
    return std::move(m_written);
}

int VideoMemoryIO::read(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<VideoMemoryIO*>(opaque);
    const std::vector<unsigned char>& bytes = self->bytes();
    // Seeking past the end is allowed, so the position may exceed the size; this test also keeps
    // the subtraction below from wrapping.
    if (self->m_position >= bytes.size()) return AVERROR_EOF;
    const size_t count = std::min(size_t(std::max(size, 0)), bytes.size() - self->m_position);
    std::memcpy(buffer, bytes.data() + self->m_position, count);
    self->m_position += count;
    return int(count);
}

int VideoMemoryIO::write(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<VideoMemoryIO*>(opaque);
    if (size <= 0) return 0;
    const size_t end = self->m_position + size_t(size);
    // Grows only past the current end, so a muxer can seek back and patch a header. With 12 bytes
    // held, writing 8 at position 10 overwrites 2 and appends 6; a gap left by seeking further is
    // filled with zeros.
    if (end > self->m_written.size()) self->m_written.resize(end);
    std::memcpy(self->m_written.data() + self->m_position, buffer, size_t(size));
    self->m_position = end;
    return size;
}

int64_t VideoMemoryIO::seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<VideoMemoryIO*>(opaque);
    const int64_t length = int64_t(self->bytes().size());
    int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    // A size query: answers without moving the position.
    case AVSEEK_SIZE:
        return length;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = int64_t(self->m_position) + offset;
        break;
    case SEEK_END:
        target = length + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (target < 0) return AVERROR(EINVAL);
    self->m_position = size_t(target);
    return target;
}
