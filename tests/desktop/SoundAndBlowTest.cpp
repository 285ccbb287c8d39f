/*
 * Checks three parts of the desktop host's sound: measuring how long a file lasts, playing effects
 * on channels of their own, and telling blows from microphone samples. The sound files are silent
 * WAVs built in memory, and the player gets them through a callback, so nothing is read from disk
 * for them. The two tests that use the engine singleton end it as their last step, because the
 * first measurement needs the device closed. The blow detector is fed block by block, so its time
 * passes with the samples, not with the clock.
 */
#include "hosts/desktop/LongSoundPlayer.h"
#include "hosts/desktop/MicrophoneBlowDetector.h"
#include "hosts/desktop/SoundFile.h"

#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// A 16-bit PCM WAV file of silence.
std::vector<unsigned char> wavBytes(double seconds, int rate = 22050, int channels = 1) {
    // A frame holds one 2-byte sample per channel: 0.25 s at 44100 Hz in stereo is 11025 frames,
    // or 44100 data bytes.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * channels * 2;
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                                ' ', 16,  0,   0,   0,  1, 0,   0,   0,   0,   0,   0,   0,   0,   0,
                                0,   0,   0,   0,   16, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
    // WAV fields have the lowest byte first, whatever the machine's own order: 22050 (0x5622) is
    // stored as 22 56 00 00.
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    auto put16 = [&](int at, uint32_t v) {
        header[at] = static_cast<unsigned char>(v);
        header[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    // The RIFF size leaves out the first 8 bytes of the file, so 36 of the 44 header bytes count.
    put32(4, 36 + dataBytes);
    put16(22, static_cast<uint32_t>(channels));
    put32(24, static_cast<uint32_t>(rate));
    put32(28, static_cast<uint32_t>(rate * channels * 2));
    put16(32, static_cast<uint32_t>(channels * 2));
    put32(40, dataBytes);
    std::vector<unsigned char> out(sizeof header + dataBytes, 0);
    std::memcpy(out.data(), header, sizeof header);
    return out;
}

} // namespace

TEST(SoundFile, MeasuresDurationsWithAndWithoutTheMixer) {
    // Before the device is open only the WAV reader works; afterwards the mixer decodes.
    EXPECT_NEAR(SoundFile::measureDuration(wavBytes(1.5)), 1.5, 0.01);
    ASSERT_TRUE(engine::AudioEngine::getInstance()->isAvailable());
    EXPECT_NEAR(SoundFile::measureDuration(wavBytes(1.5)), 1.5, 0.01);
    EXPECT_NEAR(SoundFile::measureDuration(wavBytes(0.25, 44100, 2)), 0.25, 0.01);
    EXPECT_EQ(SoundFile::measureDuration({}), 0.0f);
    std::vector<unsigned char> junk(1000, 0x5a);
    EXPECT_EQ(SoundFile::measureDuration(junk), 0.0f);
    std::vector<unsigned char> whole = wavBytes(1.0);
    // Twenty bytes end right after the fmt chunk's size, before the rate and the data size a
    // length is worked out from.
    std::vector<unsigned char> truncated(whole.begin(), whole.begin() + 20);
    EXPECT_EQ(SoundFile::measureDuration(truncated), 0.0f);
    engine::AudioEngine::end();
}

TEST(LongSoundPlayer, LongMeansOverFiveSecondsAndPlaysOnItsOwnChannels) {
    std::map<std::string, std::vector<unsigned char>> files = {
        {"short.wav", wavBytes(1)}, {"edge.wav", wavBytes(5)}, {"long.wav", wavBytes(6)}};
    int reads = 0;
    LongSoundPlayer player([&](const std::string& path, std::vector<unsigned char>& out) {
        ++reads;
        auto f = files.find(path);
        if (f == files.end()) return false;
        out = f->second;
        return true;
    });
    EXPECT_FALSE(player.isLong("short.wav"));
    // Exactly five seconds is still short: the limit itself does not count as long.
    EXPECT_FALSE(player.isLong("edge.wav"));
    EXPECT_TRUE(player.isLong("long.wav"));
    EXPECT_EQ(player.duration("missing.wav"), 0.0f);
    // isLong() has already measured long.wav, so asking for its duration below must not call the
    // reader again.
    int readsAfterMeasuring = reads;
    EXPECT_NEAR(player.duration("long.wav"), 6.0f, 0.01f);
    EXPECT_EQ(reads, readsAfterMeasuring) << "a duration is measured once";

    ASSERT_TRUE(player.play("long.wav", true));
    ASSERT_TRUE(player.play("short.wav", false));
    EXPECT_EQ(player.playingPaths(), (std::vector<std::string>{"long.wav", "short.wav"}));
    // The engine's own effects never land on the long-effect channels.
    unsigned id = engine::AudioEngine::getInstance()->playEffect("/nonexistent.wav");
    EXPECT_EQ(id, 0u);
    player.pauseAll();
    player.resumeAll();
    player.stop("long.wav");
    EXPECT_EQ(player.playingPaths(), (std::vector<std::string>{"short.wav"}));
    EXPECT_FALSE(player.play("missing.wav", false));
    // The stopped and the missing file hold no channel, so short.wav takes one and kChannels - 1
    // are free. The same path may sound on several at once.
    for (int i = 0; i < LongSoundPlayer::kChannels - 1; ++i)
        EXPECT_TRUE(player.play("long.wav", false));
    EXPECT_FALSE(player.play("long.wav", false)) << "every long-effect channel is busy";
    player.unloadAll();
    EXPECT_TRUE(player.playingPaths().empty());
    engine::AudioEngine::end();
}

TEST(MicrophoneBlowDetector, LoudSoundIsOneBlowPerHoldOff) {
    MicrophoneBlowDetector detector;
    const int rate = 44100, block = 1024;
    // loud swings between -0.6 and 0.6 and averages zero, so the level has to come from the size
    // of the samples, not their signed mean.
    std::vector<float> quiet(block, 0.05f), loud(block), negativeLoud(block, -0.6f);
    for (int i = 0; i < block; ++i)
        loud[i] = (i % 2) ? 0.6f : -0.6f;
    EXPECT_FALSE(detector.feed(quiet.data(), block, rate));
    EXPECT_TRUE(detector.feed(loud.data(), block, rate));
    // Still blowing: the same breath, not new blows, until the hold-off has passed.
    int blows = 1;
    // 22050 / 1024 gives 21 blocks. With the first loud one, the loop reaches 21 blocks, about
    // 0.49 s; the three after it end at about 0.56 s, which leaves room for just one more blow.
    int blocksInHalfSecond = rate / 2 / block;
    for (int i = 0; i < blocksInHalfSecond - 1; ++i)
        blows += detector.feed(negativeLoud.data(), block, rate);
    EXPECT_EQ(blows, 1);
    for (int i = 0; i < 3; ++i)
        blows += detector.feed(loud.data(), block, rate);
    EXPECT_EQ(blows, 2);
    EXPECT_FALSE(detector.feed(nullptr, block, rate));
    EXPECT_FALSE(detector.feed(loud.data(), 0, rate));
}

TEST(MicrophoneBlowDetector, NoMicrophoneIsAReasonNotACrash) {
    // The tests run on SDL's dummy audio driver, which has no capture device.
    MicrophoneBlowDetector detector;
    std::string reason;
    // A machine with a microphone may start listening, so both outcomes pass. stop() and
    // takeBlow() must also work after a failed start.
    if (!detector.start(reason)) {
        EXPECT_FALSE(reason.empty());
        EXPECT_FALSE(detector.isListening());
    }
    detector.stop();
    EXPECT_FALSE(detector.takeBlow());
}
