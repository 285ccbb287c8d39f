#pragma once

#include "hosts/desktop/LazyVideoDecoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A clip decoded on a worker thread a few pictures ahead of the one shown, each converted to RGBA
// there, so that the thread that draws only uploads and draws. To its user it is the clip's
// decoder: showAt(t) makes the picture due at t current, waiting for the worker when it has not
// made that one yet, so a headless run shows the same picture at the same virtual time as decoding
// in place. The sound read with a picture, and the decoder's lines for the log, come out on the
// caller's thread when that picture becomes current, as decoding in place hands them over, never
// for pictures only read ahead. A jump back, or far ahead, sets the worker on from there and drops
// what it had made. One thread at a time (the GL thread's); the worker ends with close().
class VideoFrameQueue {
  public:
    // Pictures made ahead of the current one; the worker rests when as many wait.
    static constexpr int kAhead = 2;

    VideoFrameQueue();
    ~VideoFrameQueue();
    VideoFrameQueue(const VideoFrameQueue&) = delete;
    VideoFrameQueue& operator=(const VideoFrameQueue&) = delete;

    // As VideoDecoder::open (the video module's, loaded for the first clip), decoding the first picture on
    // this thread; then the worker starts.
    bool open(std::vector<unsigned char> bytes, std::string& error);
    // Stops the worker (waiting for the picture it is making) and forgets the clip.
    void close();
    bool isOpen() const;

    int width() const;
    int height() const;
    double pictureSeconds() const;
    // As the decoder knew it when the current picture was made.
    double duration() const;
    bool hasSound() const;

    // For the clips opened later (the worker reads the sound as it reads ahead).
    void setSoundOutput(int rate, int channels, VideoDecoding::SoundSink sink);

    bool showAt(double seconds);
    double pictureTime() const;
    bool isAtEnd() const;
    // The current picture's RGBA pixels, kept until the next showAt; null when it was not converted.
    const uint8_t* pixels();

    // Waits until the worker rests: as many pictures ahead as it makes, or the last one made.
    void waitUntilAhead();

  private:
    struct Picture;
    struct Worker;

    void take(Picture picture);
    void handOver(Picture& picture);

    std::unique_ptr<Worker> m;
    std::unique_ptr<Picture> m_current;
    VideoDecoding::SoundSink m_sink;
    int m_soundRate = 0;
    int m_soundChannels = 0;
};
