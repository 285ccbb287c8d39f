#include "hosts/desktop/VideoFrameQueue.h"
#include "hosts/desktop/VideoDecoder.h"

#include "engine/base/Log.h"
#include "tests/support/ClipWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <regex>
#include <thread>

namespace {

constexpr int kRate = 44100, kChannels = 2;

// What a decoder shows after a step: the picture's pixels, time and end, the clip's length, and all
// the sound it handed over so far.
struct Seen {
    std::vector<uint8_t> pixels;
    double time = 0, duration = 0;
    bool atEnd = false;
};

template <class Decoder> Seen seen(Decoder& decoder) {
    Seen s;
    if (const uint8_t* p = decoder.pixels())
        s.pixels.assign(p, p + size_t(decoder.width()) * size_t(decoder.height()) * 4);
    s.time = decoder.pictureTime();
    s.duration = decoder.duration();
    s.atEnd = decoder.isAtEnd();
    return s;
}

// A clip of patterned pictures (which take a decoder a while), with sound.
ClipSpec busyClip(int width, int height, int pictures) {
    ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.pictures = pictures;
    spec.flat = false;
    spec.sound = true;
    return spec;
}

template <class Decoder> void listen(Decoder& decoder, std::vector<int16_t>& heard) {
    decoder.setSoundOutput(kRate, kChannels, [&heard](const int16_t* samples, int frames) {
        heard.insert(heard.end(), samples, samples + frames * kChannels);
    });
}

// Clip times to show in turn, compared after each step: frame by frame at 60 a second, jumps back
// and far ahead, past the end and back, and steps of two times shown back to back (the second
// finds the worker at the pictures the first set it on).
std::vector<std::vector<double>> walk() {
    std::vector<std::vector<double>> steps;
    for (int frame = 0; frame <= 40; ++frame)
        steps.push_back({frame / 60.0});
    for (double t : {0.3, 0.35, 0.36, 1.5, 0.0, 0.05, 1.2, 0.9, 0.95, 1.99, 5.0, 6.0, 0.45, 0.5})
        steps.push_back({t});
    for (int i = 0; i < 3; ++i)
        for (std::vector<double> pair : {std::vector<double>{0.3, 1.5}, {0.0, 1.2}, {1.9, 0.2}, {0.5, 0.1}})
            steps.push_back(pair);
    for (int frame = 30; frame <= 140; ++frame)
        steps.push_back({frame / 60.0});
    return steps;
}

class VideoFrameQueueClips : public ::testing::TestWithParam<const char*> {};

// The worker's pictures are the ones decoding in place shows at the same clip times, byte for
// byte, and the sound comes out alike, sample for sample, at every step. Pictures that take the
// worker a while make the jumps find it at work now and then.
TEST_P(VideoFrameQueueClips, ShowsWhatDecodingInPlaceShowsAtEveryTime) {
    ClipSpec spec = busyClip(320, 180, 20);
    spec.encoder = GetParam();
    const std::vector<unsigned char> bytes = writeClip(spec);
    ASSERT_FALSE(bytes.empty()) << "no " << spec.encoder << " encoder";
    VideoDecoder inPlace;
    VideoFrameQueue queue;
    std::vector<int16_t> heardInPlace, heardQueued;
    listen(inPlace, heardInPlace);
    listen(queue, heardQueued);
    std::string error;
    ASSERT_TRUE(inPlace.open(bytes, error)) << error;
    ASSERT_TRUE(queue.open(bytes, error)) << error;
    EXPECT_EQ(queue.width(), spec.width);
    EXPECT_EQ(queue.height(), spec.height);
    EXPECT_DOUBLE_EQ(queue.pictureSeconds(), inPlace.pictureSeconds());
    EXPECT_TRUE(queue.hasSound());
    for (const std::vector<double>& step : walk()) {
        SCOPED_TRACE("at " + std::to_string(step.back()));
        for (double at : step) {
            queue.showAt(at);
            inPlace.showAt(at);
        }
        const Seen expected = seen(inPlace), got = seen(queue);
        ASSERT_FALSE(got.pixels.empty());
        EXPECT_TRUE(got.pixels == expected.pixels);
        EXPECT_DOUBLE_EQ(got.time, expected.time);
        EXPECT_DOUBLE_EQ(got.duration, expected.duration);
        EXPECT_EQ(got.atEnd, expected.atEnd);
        ASSERT_EQ(heardQueued.size(), heardInPlace.size());
        EXPECT_TRUE(heardQueued == heardInPlace);
    }
    EXPECT_GT(heardQueued.size(), size_t(kRate * kChannels));
}

INSTANTIATE_TEST_SUITE_P(Encoders, VideoFrameQueueClips, ::testing::Values("mpeg4", "mjpeg"));

// The lines FFmpeg writes about a damaged clip come out on the thread that shows the pictures (the
// player's log is no place for a second thread), the same lines as decoding in place writes.
TEST(VideoFrameQueue, LinesAboutADamagedClipComeOutOnTheShowingThread) {
    std::vector<unsigned char> bytes = writeClip(busyClip(320, 180, 30));
    ASSERT_FALSE(bytes.empty());
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 600; i += 3)
        bytes[i] ^= 0x5a;

    std::mutex lock;
    std::vector<std::string> lines;
    bool otherThread = false;
    const std::thread::id self = std::this_thread::get_id();
    engine::setLogSink([&](const char* tag, const char* message) {
        const std::lock_guard<std::mutex> hold(lock);
        otherThread = otherThread || std::this_thread::get_id() != self;
        // Without the addresses of FFmpeg's objects, which differ between two decoders.
        if (std::string(tag) == "video")
            lines.push_back(std::regex_replace(message, std::regex(" @ 0x[0-9a-f]+"), ""));
    });
    const auto playThrough = [&](auto& decoder) {
        std::string error;
        EXPECT_TRUE(decoder.open(bytes, error)) << error;
        for (int frame = 0; frame <= 200; ++frame)
            decoder.showAt(frame / 60.0);
        decoder.close();
        const std::lock_guard<std::mutex> hold(lock);
        return std::exchange(lines, {});
    };
    VideoDecoder inPlace;
    VideoFrameQueue queue;
    const std::vector<std::string> expected = playThrough(inPlace), got = playThrough(queue);
    engine::setLogSink(nullptr);
    EXPECT_FALSE(expected.empty()) << "the damage went unnoticed";
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(otherThread);
}

// The worker is stopped, whatever it is doing, when the clip is closed, another opened or the
// queue destroyed: nothing waits for ever and nothing is left behind (the sanitizer's leak check).
TEST(VideoFrameQueue, StopsItsWorkerWhateverItIsDoing) {
    ClipSpec spec = busyClip(640, 360, 40);
    spec.keyInterval = 20;
    const std::vector<unsigned char> bytes = writeClip(spec);
    ASSERT_FALSE(bytes.empty());
    const struct {
        const char* what;
        void (*before)(VideoFrameQueue&);
    } cases[] = {
        {"making the first pictures ahead", [](VideoFrameQueue&) {}},
        {"resting ahead", [](VideoFrameQueue& q) { q.waitUntilAhead(); }},
        {"jumping back",
         [](VideoFrameQueue& q) {
             q.showAt(1.0);
             q.showAt(0.1);
         }},
        {"jumping ahead", [](VideoFrameQueue& q) { q.showAt(3.0); }},
        {"resting at the end",
         [](VideoFrameQueue& q) {
             q.showAt(10.0);
             q.waitUntilAhead();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        int64_t heard = 0;
        {
            VideoFrameQueue destroyed;
            destroyed.setSoundOutput(kRate, kChannels,
                                     [&heard](const int16_t*, int frames) { heard += frames; });
            ASSERT_TRUE(destroyed.open(bytes, error)) << error;
            c.before(destroyed);
        }
        VideoFrameQueue queue;
        ASSERT_TRUE(queue.open(bytes, error)) << error;
        c.before(queue);
        ASSERT_TRUE(queue.open(bytes, error)) << "opened again while working: " << error;
        EXPECT_EQ(queue.pictureTime(), 0);
        c.before(queue);
        queue.close();
        EXPECT_FALSE(queue.isOpen());
        EXPECT_EQ(queue.pixels(), nullptr);
        EXPECT_FALSE(queue.showAt(0.5));
        EXPECT_GT(heard, 0);
    }
}

// What cannot be opened is refused as decoding in place refuses it, and no worker starts.
TEST(VideoFrameQueue, RefusesWhatIsNoClipWithTheDecodersReason) {
    std::vector<unsigned char> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    for (const auto& bytes : {std::vector<unsigned char>(), noise}) {
        VideoDecoder inPlace;
        VideoFrameQueue queue;
        std::string expected, error;
        EXPECT_FALSE(inPlace.open(bytes, expected));
        EXPECT_FALSE(queue.open(bytes, error));
        EXPECT_EQ(error, expected);
        EXPECT_FALSE(queue.isOpen());
        EXPECT_EQ(queue.pixels(), nullptr);
        EXPECT_FALSE(queue.showAt(1.0));
        queue.waitUntilAhead();
    }
}

} // namespace
