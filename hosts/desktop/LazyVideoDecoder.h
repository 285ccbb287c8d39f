#pragma once

#include "hosts/desktop/VideoDecoding.h"
#include "hosts/desktop/VideoLibrary.h"

#include <memory>

// The player's clip decoder: the video module's, made when the first clip is opened, so that the
// module and FFmpeg are loaded only once a book plays a video. Until then it is a decoder with no
// clip. When the module cannot be loaded, open() fails with the reason, as it does for a clip
// that cannot be read. One thread at a time.
class LazyVideoDecoder final : public VideoDecoding {
  public:
    // `library` must outlive this decoder.
    explicit LazyVideoDecoder(VideoLibrary& library = VideoLibrary::shared());

    bool open(std::vector<unsigned char> bytes, std::string& error) override;
    void close() override;
    bool isOpen() const override;
    int width() const override;
    int height() const override;
    double pictureSeconds() const override;
    double duration() const override;
    bool hasSound() const override;
    // These two are kept for the decoder while there is none yet.
    void setSoundOutput(int rate, int channels, SoundSink sink) override;
    void setLogOutput(std::function<void(const std::string&)> output) override;
    bool showAt(double seconds) override;
    bool showNext() override;
    double pictureTime() const override;
    bool isAtEnd() const override;
    const uint8_t* pixels() override;
    bool convertInto(uint8_t* rgba) override;

  private:
    VideoLibrary& m_library;
    std::unique_ptr<VideoDecoding> m_decoder;
    int m_soundRate = 0;
    int m_soundChannels = 0;
    SoundSink m_sink;
    std::function<void(const std::string&)> m_log;
};
