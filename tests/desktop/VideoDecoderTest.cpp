#include "hosts/desktop/VideoDecoder.h"

#include "tests/support/ClipWriter.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// The picture the decoder holds now, told by the colour at its centre.
int pictureShown(VideoDecoder& decoder, int pictures) {
    const uint8_t* pixels = decoder.pixels();
    if (!pixels) return -2;
    const uint8_t* p =
        pixels + (size_t(decoder.height() / 2) * size_t(decoder.width()) + size_t(decoder.width() / 2)) * 4;
    return clipPictureOf(p[0], p[1], p[2], pictures);
}

class VideoDecoderClips : public ::testing::TestWithParam<const char*> {};

// 20 pictures at 10 a second, a key picture every 5: going forward decodes on from the current
// picture, going back seeks to the key picture before and decodes forward from there.
TEST_P(VideoDecoderClips, ShowsThePictureDueAtEachTimeForwardAndBack) {
    ClipSpec spec;
    spec.encoder = GetParam();
    std::vector<unsigned char> bytes = writeClip(spec);
    ASSERT_FALSE(bytes.empty()) << "no " << spec.encoder << " encoder";
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(bytes, error)) << error;
    EXPECT_EQ(decoder.width(), spec.width);
    EXPECT_EQ(decoder.height(), spec.height);
    EXPECT_DOUBLE_EQ(decoder.pictureSeconds(), 0.1);
    EXPECT_NEAR(decoder.duration(), 2.0, 0.11);
    EXPECT_EQ(pictureShown(decoder, spec.pictures), 0) << "open shows the first picture";

    const struct {
        double at;
        int picture;
    } steps[] = {
        {0.0, 0},   {0.05, 0}, {0.1, 1}, {0.1 + 1.0 / 60, 1}, {0.5, 5},  {1.0, 10}, {1.23, 12},
        {1.99, 19}, {0.3, 3},  {0.0, 0}, {0.72, 7},           {0.71, 7}, {0.69, 6}, {1.4, 14},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("at " + std::to_string(step.at));
        decoder.showAt(step.at);
        EXPECT_EQ(pictureShown(decoder, spec.pictures), step.picture);
        EXPECT_NEAR(decoder.pictureTime(), step.picture * 0.1, 1e-9);
        EXPECT_EQ(decoder.isAtEnd(), step.picture == 19);
    }
    // Past the end the last picture stays, and the length is now the end of the last picture.
    decoder.showAt(5.0);
    EXPECT_EQ(pictureShown(decoder, spec.pictures), 19);
    EXPECT_TRUE(decoder.isAtEnd());
    EXPECT_NEAR(decoder.duration(), 2.0, 1e-9);
    EXPECT_FALSE(decoder.showAt(6.0)) << "nothing new past the end";
    decoder.showAt(0.45);
    EXPECT_EQ(pictureShown(decoder, spec.pictures), 4) << "back from the end";
    EXPECT_FALSE(decoder.isAtEnd());
}

INSTANTIATE_TEST_SUITE_P(Encoders, VideoDecoderClips, ::testing::Values("mpeg4", "mjpeg"));

TEST(VideoDecoder, RefusesWhatIsNoClipWithAReason) {
    ClipSpec spec;
    std::vector<unsigned char> clip = writeClip(spec);
    ASSERT_FALSE(clip.empty());
    std::vector<unsigned char> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    const std::string wav = scratchFolder("video-decoder") + "tone.wav";
    ASSERT_TRUE(writeWav(wav));
    std::ifstream in(wav, std::ios::binary);
    std::vector<unsigned char> sound((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {
        {"nothing", {}, "empty"},
        {"noise", garbage, "not a clip"},
        {"the first 200 bytes of a clip", std::vector<unsigned char>(clip.begin(), clip.begin() + 200), ""},
        {"a sound without pictures", sound, "no picture stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VideoDecoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.open(c.bytes, error));
        EXPECT_FALSE(decoder.isOpen());
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(decoder.pixels(), nullptr);
        EXPECT_FALSE(decoder.showAt(1.0));
    }
}

// The clip's sound comes out as it is read, converted to what the sound device takes: two seconds
// of a 22050 Hz mono tone become about two seconds of 44100 Hz stereo.
TEST(VideoDecoder, HandsTheSoundOverConvertedWhileReading) {
    ClipSpec spec;
    spec.sound = true;
    std::vector<unsigned char> bytes = writeClip(spec);
    ASSERT_FALSE(bytes.empty());
    VideoDecoder decoder;
    int64_t frames = 0;
    int peak = 0;
    decoder.setSoundOutput(44100, 2, [&](const int16_t* samples, int count) {
        frames += count;
        for (int i = 0; i < count * 2; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
    });
    std::string error;
    ASSERT_TRUE(decoder.open(bytes, error)) << error;
    EXPECT_TRUE(decoder.hasSound());
    decoder.showAt(1.0);
    EXPECT_NEAR(double(frames), 1.1 * 44100, 44100 * 0.05) << "read along with the pictures, one ahead";
    decoder.showAt(10.0);
    EXPECT_NEAR(double(frames), 2.0 * 44100, 50) << "all of it, the resampler drained";
    // Mono goes to both sides 3 dB down.
    EXPECT_NEAR(peak, 3000 / std::sqrt(2.0), 100);

    // Without a listener nothing is decoded, and the pictures are the same.
    VideoDecoder silent;
    ASSERT_TRUE(silent.open(bytes, error)) << error;
    silent.showAt(1.0);
    EXPECT_EQ(pictureShown(silent, spec.pictures), 10);
}

} // namespace
