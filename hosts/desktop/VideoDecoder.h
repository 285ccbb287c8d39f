#pragma once

#include "hosts/desktop/VideoDecoding.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Decodes one clip held in memory: its pictures, and its sound when someone listens. Clip time
// runs from 0 at the first picture. showAt(t) makes the picture due at t current, decoding only
// what lies between the current one and t (and seeking back when t lies before it); the RGBA
// pixels are made only when asked for, so pictures that are skipped cost no conversion. No GL;
// one thread at a time (any one: what it logs can be held for another to write, setLogOutput).
class VideoDecoder final : public VideoDecoding {
  public:
    VideoDecoder();
    ~VideoDecoder() override;
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // false, with the reason in `error`, when the bytes are no clip FFmpeg can read or hold no
    // picture that decodes. On success the first picture is current.
    bool open(std::vector<unsigned char> bytes, std::string& error) override;
    void close() override;
    bool isOpen() const override;

    int width() const override;
    int height() const override;
    // Seconds each picture stays (from the stream's frame rate).
    double pictureSeconds() const override;
    // The clip's length as its container states it, or, once the reading reached the end, the end
    // of the last picture. 0 when not known yet.
    double duration() const override;
    bool hasSound() const override;

    // The clips' sound is decoded as they are read and handed to `sink` at `rate` samples a second
    // in `channels` channels; set before open() so that no sound is lost, it holds for every clip
    // opened later. Without a sink the sound is skipped; sound that cannot be converted is skipped
    // with a log line.
    void setSoundOutput(int rate, int channels, SoundSink sink) override;

    // Lines for the log while this decoder works (FFmpeg's own about the clip included) go to
    // `output` instead of the host log, on the thread that decodes; empty: the host log.
    void setLogOutput(std::function<void(const std::string&)> output) override;

    // Makes the picture due at `seconds` current; true when another picture became current. Past
    // the last picture the last one stays.
    bool showAt(double seconds) override;
    // Makes the picture after the current one current, whatever its time, reading as far ahead as
    // showAt does (so the sound handed over and isAtEnd are the same); false past the last one.
    bool showNext() override;
    // Start time of the current picture.
    double pictureTime() const override;
    // Every picture has been read: the current one is the last.
    bool isAtEnd() const override;
    // The current picture as width() x height() RGBA pixels, top row first; null when it cannot be
    // converted.
    const uint8_t* pixels() override;
    // The current picture converted into `rgba`, width() x height() x 4 bytes; false when there is
    // none or it cannot be converted.
    bool convertInto(uint8_t* rgba) override;

  private:
    struct State;
    std::unique_ptr<State> m;
    SoundSink m_sink;
    std::function<void(const std::string&)> m_log;
    int m_soundRate = 0;
    int m_soundChannels = 0;
};
