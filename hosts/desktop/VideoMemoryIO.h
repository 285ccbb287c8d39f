#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVIOContext;

// A clip's bytes in memory, as the I/O that FFmpeg's demuxers and muxers read and write through:
// the desktop reads every book file into memory (a book may lie in an archive), and the test clips
// are written into memory. Seekable both ways, so containers with an index work.
class VideoMemoryIO {
  public:
    // Reads `bytes`, which must outlive this object.
    explicit VideoMemoryIO(const std::vector<unsigned char>& bytes);
    // Writes into a buffer of its own.
    VideoMemoryIO();
    ~VideoMemoryIO();
    VideoMemoryIO(const VideoMemoryIO&) = delete;
    VideoMemoryIO& operator=(const VideoMemoryIO&) = delete;

    // Null when FFmpeg could not allocate its buffer.
    AVIOContext* context() const { return m_context; }
    // What was written (after the muxer's trailer has been flushed).
    std::vector<unsigned char> takeBytes();

  private:
    static int read(void* opaque, uint8_t* buffer, int size);
    static int write(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);
    void allocate(bool writable);
    const std::vector<unsigned char>& bytes() const { return m_source ? *m_source : m_written; }

    const std::vector<unsigned char>* m_source = nullptr; // not owned
    std::vector<unsigned char> m_written;
    size_t m_position = 0;
    AVIOContext* m_context = nullptr;
};
