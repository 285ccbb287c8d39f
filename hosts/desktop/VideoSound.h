#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The playing clip's sound, mixed into the sound device after the mixer's own channels and music
// (so it plays beside the book's sounds, on any SDL driver, the dummy one of headless runs
// included). The GL thread queues samples as the clip is read; the device's thread takes them at
// its own pace.
class VideoSound {
  public:
    // More than this waiting is dropped: a headless run reads the clip in virtual time, faster or
    // slower than the device plays it.
    static constexpr double kMaxQueuedSeconds = 1.0;

    VideoSound() = default;
    ~VideoSound();
    VideoSound(const VideoSound&) = delete;
    VideoSound& operator=(const VideoSound&) = delete;

    // Joins the mixer's device (opening it if needed), paused; false with the reason when there is
    // no device or it does not take 16-bit samples.
    bool open(std::string& reason);
    void close();
    bool isOpen() const { return m_open; }
    // The device's format, which queue() takes: samples a second and channels (interleaved).
    int rate() const { return m_rate; }
    int channels() const { return m_channels; }

    // GL thread. Dropped (and counted) when closed or when the queue is full.
    void queue(const int16_t* samples, int frames);
    // Forgets what waits to be played (the clip jumped).
    void clear();
    void setPaused(bool paused);

    // Sample frames handed to queue() since open, and how many of them were dropped.
    int64_t framesReceived() const { return m_received; }
    int64_t framesDropped() const { return m_dropped; }
    // Sample frames queued and not yet played.
    int64_t framesWaiting();

  private:
    static void mix(void* self, uint8_t* stream, int bytes);

    bool m_open = false;
    int m_rate = 0;
    int m_channels = 0;
    int64_t m_received = 0;
    int64_t m_dropped = 0;

    // Shared with the device's thread.
    std::mutex m_lock;
    std::vector<int16_t> m_ring; // capacity kMaxQueuedSeconds of samples
    size_t m_head = 0;           // first waiting sample
    size_t m_count = 0;          // samples waiting
    bool m_paused = true;
};
