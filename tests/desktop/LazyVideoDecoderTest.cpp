#include "hosts/desktop/LazyVideoDecoder.h"
#include "hosts/desktop/VideoDecoder.h"
#include "hosts/desktop/VideoModule.h"

#include "tests/support/ClipWriter.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// The player's decoder comes from the video module: each picture, and the sound that comes with
// it, is what the decoder linked here makes of the same clip, byte for byte; the sound output set
// before the first clip (when there is no decoder yet) holds for it.
TEST(LazyVideoDecoder, DecodesThroughTheModuleAsTheDecoderItself) {
    ClipSpec spec;
    spec.sound = true;
    spec.flat = false;
    const std::vector<unsigned char> bytes = writeClip(spec);
    ASSERT_FALSE(bytes.empty());
    VideoDecoder direct;
    LazyVideoDecoder lazy;
    EXPECT_FALSE(lazy.isOpen());
    EXPECT_EQ(lazy.pixels(), nullptr);
    EXPECT_FALSE(lazy.showAt(1.0));
    int64_t directFrames = 0, lazyFrames = 0;
    direct.setSoundOutput(44100, 2, [&](const int16_t*, int frames) { directFrames += frames; });
    lazy.setSoundOutput(44100, 2, [&](const int16_t*, int frames) { lazyFrames += frames; });
    std::string error;
    ASSERT_TRUE(direct.open(bytes, error)) << error;
    ASSERT_TRUE(lazy.open(bytes, error)) << error;
    ASSERT_EQ(lazy.width(), direct.width());
    ASSERT_EQ(lazy.height(), direct.height());
    EXPECT_EQ(lazy.pictureSeconds(), direct.pictureSeconds());
    EXPECT_EQ(lazy.hasSound(), direct.hasSound());
    const size_t size = size_t(direct.width()) * size_t(direct.height()) * 4;
    for (double at : {0.0, 0.35, 1.0, 1.99, 0.2, 5.0}) {
        SCOPED_TRACE("at " + std::to_string(at));
        EXPECT_EQ(lazy.showAt(at), direct.showAt(at));
        EXPECT_EQ(lazy.pictureTime(), direct.pictureTime());
        EXPECT_EQ(lazy.isAtEnd(), direct.isAtEnd());
        EXPECT_EQ(lazy.duration(), direct.duration());
        const uint8_t* a = lazy.pixels();
        const uint8_t* b = direct.pixels();
        ASSERT_TRUE(a && b);
        EXPECT_EQ(std::memcmp(a, b, size), 0);
        EXPECT_EQ(lazyFrames, directFrames);
    }
    // Picture by picture from the start, converted into buffers of the caller's.
    lazy.showAt(0);
    direct.showAt(0);
    std::vector<uint8_t> a(size), b(size);
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_EQ(lazy.showNext(), direct.showNext());
        EXPECT_EQ(lazy.pictureTime(), direct.pictureTime());
        ASSERT_TRUE(lazy.convertInto(a.data()));
        ASSERT_TRUE(direct.convertInto(b.data()));
        EXPECT_EQ(a, b);
    }
    EXPECT_GT(lazyFrames, 0);
    lazy.close();
    EXPECT_FALSE(lazy.isOpen());
}

// A module that cannot be had leaves every clip unopened with the reason, asked once and told to
// every clip after it; a decoder with no clip answers as one.
TEST(LazyVideoDecoder, WithoutTheModuleEveryClipFailsWithTheReason) {
    const std::string folder = scratchFolder("lazy-video-decoder");
    const std::string notAModule = folder + kVideoModuleFile;
    std::ofstream(notAModule) << "not a shared library";
    const struct {
        const char* what;
        std::vector<std::string> paths;
        const char* reason;
    } cases[] = {
        {"nowhere", {folder + "missing/" + kVideoModuleFile}, "is missing (looked for "},
        {"no shared library", {notAModule}, "cannot be loaded"},
    };
    ClipSpec spec;
    const std::vector<unsigned char> clip = writeClip(spec);
    ASSERT_FALSE(clip.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VideoLibrary library(c.paths);
        for (int attempt = 0; attempt < 2; ++attempt) {
            LazyVideoDecoder decoder(library);
            decoder.setSoundOutput(44100, 2, [](const int16_t*, int) {});
            std::string error;
            EXPECT_FALSE(decoder.open(clip, error));
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_NE(error.find(c.paths[0]), std::string::npos) << error;
            EXPECT_FALSE(decoder.isOpen());
            EXPECT_EQ(decoder.width(), 0);
            EXPECT_EQ(decoder.duration(), 0);
            EXPECT_FALSE(decoder.hasSound());
            EXPECT_FALSE(decoder.showAt(1.0));
            EXPECT_EQ(decoder.pixels(), nullptr);
        }
    }
}

} // namespace
