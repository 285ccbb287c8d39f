#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the desktop asks of a clip's decoder (VideoDecoder holds the meaning of each call). The
// decoder reads clips with FFmpeg, whose libraries are many and slow to link, so the player holds
// it through this interface and loads it from a module of its own the first time a clip plays
// (LazyVideoDecoder); tests and benchmarks may link VideoDecoder itself.
class VideoDecoding {
  public:
    // Interleaved 16-bit samples in the format given to setSoundOutput.
    using SoundSink = std::function<void(const int16_t* samples, int frames)>;

    virtual ~VideoDecoding() = default;

    virtual bool open(std::vector<unsigned char> bytes, std::string& error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual double pictureSeconds() const = 0;
    virtual double duration() const = 0;
    virtual bool hasSound() const = 0;
    virtual void setSoundOutput(int rate, int channels, SoundSink sink) = 0;
    virtual void setLogOutput(std::function<void(const std::string&)> output) = 0;
    virtual bool showAt(double seconds) = 0;
    virtual bool showNext() = 0;
    virtual double pictureTime() const = 0;
    virtual bool isAtEnd() const = 0;
    virtual const uint8_t* pixels() = 0;
    virtual bool convertInto(uint8_t* rgba) = 0;
};
