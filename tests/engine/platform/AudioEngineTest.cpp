/*
 * Plays generated sounds through AudioEngine and checks ids, pausing, music, volumes and how bad
 * input is refused. The fixture writes its WAV files to a temporary folder and makes that the
 * resource directory, so the tests can use bare names. TearDown ends the shared engine, which
 * keeps sounds and volumes from reaching the next test. The last test does without the fixture,
 * because it has to choose the audio driver before the engine is first asked for.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using engine::AudioEngine;
using engine::FileUtils;
namespace fs = std::filesystem;

namespace {

// WAV numbers are little-endian, so the low byte goes first: 0x1234 becomes 34 12.
void put16(std::vector<unsigned char>& v, uint16_t x) {
    v.push_back(static_cast<unsigned char>(x & 0xff));
    v.push_back(static_cast<unsigned char>(x >> 8));
}
// Low half first, for the same byte order over four bytes.
void put32(std::vector<unsigned char>& v, uint32_t x) {
    put16(v, static_cast<uint16_t>(x & 0xffff));
    put16(v, static_cast<uint16_t>(x >> 16));
}
// Byte by byte: the range insert trips a false overflow warning of the optimiser.
void putTag(std::vector<unsigned char>& v, const char* tag) {
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(tag[i]));
}

// A mono 16-bit PCM sine wave as a complete RIFF/WAVE file.
std::vector<unsigned char> makeWav(double seconds, int rate = 22050) {
    // 0.2 s at 22050 samples a second are 4410 samples.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::vector<unsigned char> v;
    putTag(v, "RIFF");
    // The size of everything after these first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus 2 bytes a sample. For 4410 samples that is 8856.
    put32(v, 36 + samples * 2);
    putTag(v, "WAVE");
    putTag(v, "fmt ");
    // The length of the fmt body, which is the six fields up to the bits per sample.
    put32(v, 16);
    put16(v, 1); // PCM
    put16(v, 1); // mono
    put32(v, static_cast<uint32_t>(rate));
    // Bytes per second, which for one channel of 16 bits is twice the rate. The 2 after it is the
    // size of one sample frame, and these must agree with the channel count and sample width.
    put32(v, static_cast<uint32_t>(rate * 2));
    put16(v, 2);
    put16(v, 16);
    putTag(v, "data");
    put32(v, samples * 2);
    // A peak of 8000 keeps well inside the 16-bit range. The value passes through int16_t before
    // uint16_t, because converting a negative floating-point number straight to an unsigned type
    // is undefined.
    for (uint32_t i = 0; i < samples; ++i)
        put16(v, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
    return v;
}

class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        m_dir = fs::temp_directory_path() / ("lumeko-audio-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        // Five seconds, so the sound doesn't end by itself while a test is still asking whether it
        // plays.
        write("long.wav", makeWav(5.0));
        write("short.wav", makeWav(0.2));
        // Starts like a WAV file but breaks off inside the size field, so the refusal has to come
        // from parsing and not from a missing file.
        write("bad.wav", std::vector<unsigned char>{'R', 'I', 'F', 'F', 1, 2, 3});
        FileUtils::getInstance()->setResourceDirectory(m_dir.string());
    }
    void TearDown() override {
        // The engine goes first, so that nothing is still playing from a file when the folder is
        // removed.
        AudioEngine::end();
        FileUtils::destroyInstance();
        fs::remove_all(m_dir);
    }
    void write(const std::string& name, const std::vector<unsigned char>& bytes) {
        std::ofstream f(m_dir / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path m_dir;
};

TEST_F(AudioEngineTest, DummyDeviceOpens) {
    EXPECT_TRUE(AudioEngine::getInstance()->isAvailable());
}

TEST_F(AudioEngineTest, EffectsGetDistinctIdsAndObeyStopPauseResume) {
    AudioEngine* audio = AudioEngine::getInstance();
    ASSERT_TRUE(audio->preloadEffect("long.wav"));
    EXPECT_TRUE(audio->isEffectLoaded("long.wav"));

    // One plays once and one loops, both from the same loaded sound. They need ids of their own so
    // that each can be controlled without the other.
    const unsigned a = audio->playEffect("long.wav", false);
    const unsigned b = audio->playEffect("long.wav", true);
    // 0 is the id that stands for failure, so a sound that started never has it.
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));

    // A paused effect counts as not playing, although its id stays valid and can be resumed.
    audio->pauseEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->resumeEffect(a);
    EXPECT_TRUE(audio->isEffectPlaying(a));

    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));

    // Only b is left to act on here, since a was stopped above.
    audio->pauseAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b));
    audio->resumeAllEffects();
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b));
}

TEST_F(AudioEngineTest, StoppingAnEndedIdLeavesTheChannelsNewEffectAlone) {
    AudioEngine* audio = AudioEngine::getInstance();
    const unsigned first = audio->playEffect("long.wav");
    ASSERT_NE(first, 0u);
    audio->stopEffect(first);
    // The freed channel is taken by the next effect; the stale id must not reach it.
    const unsigned second = audio->playEffect("long.wav");
    ASSERT_NE(second, 0u);
    // Both calls use the stale id. Ids must therefore be told apart by more than the channel they
    // ran on.
    audio->stopEffect(first);
    audio->pauseEffect(first);
    EXPECT_TRUE(audio->isEffectPlaying(second));
}

TEST_F(AudioEngineTest, EffectsFromBytesAndUnload) {
    AudioEngine* audio = AudioEngine::getInstance();
    // The name is only a key and no such file exists, so playEffect below has to find the sound
    // among those already loaded.
    ASSERT_TRUE(audio->preloadEffectFromData("book.zip/sounds/a.wav", makeWav(3.0)));
    const unsigned id = audio->playEffect("book.zip/sounds/a.wav");
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    // Unloading also stops a sound that is still playing; after 3 s of audio were started, it
    // can't have ended by itself yet.
    audio->unloadEffect("book.zip/sounds/a.wav");
    EXPECT_FALSE(audio->isEffectLoaded("book.zip/sounds/a.wav"));
    EXPECT_FALSE(audio->isEffectPlaying(id));
}

TEST_F(AudioEngineTest, BadSoundsAreRefusedWithoutCrashing) {
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_FALSE(audio->preloadEffect("missing.wav"));
    EXPECT_FALSE(audio->preloadEffect("bad.wav"));
    EXPECT_FALSE(audio->preloadEffect(""));
    EXPECT_FALSE(audio->preloadEffectFromData("junk", {1, 2, 3, 4}));
    EXPECT_FALSE(audio->preloadEffectFromData("empty", {}));
    // Playing loads on demand, so a name that can't be loaded gives 0 just as a failed preload
    // gives false.
    EXPECT_EQ(audio->playEffect("missing.wav"), 0u);
    EXPECT_EQ(audio->playEffect(""), 0u);
    // The id for failure and one that was never handed out: these calls have nothing to act on and
    // must simply return.
    audio->stopEffect(0);
    audio->stopEffect(12345);
    audio->unloadEffect("never-loaded.wav");
    audio->playBackgroundMusic("missing.ogg", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusicFromData("junk", {0, 1, 2}, true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, BackgroundMusicPlaysPausesAndStops) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // The music has to be stopped as soon as the call returns, whichever value the argument has;
    // the second round below passes true.
    audio->stopBackgroundMusic(false);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("long.wav", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusicFromData("zip:music.wav", makeWav(4.0), true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // A failed load keeps the music that is playing.
    audio->playBackgroundMusic("bad.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, VolumesAreClamped) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setEffectsVolume(2.0f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    // One volume is tested beyond the upper end and the other beyond the lower; 0.25 then shows
    // that a value within the range is kept as it is.
    audio->setBackgroundMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    audio->setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.25f);
}

TEST(AudioEngineNoDevice, EveryCallIsANoOpWhenTheDeviceCannotOpen) {
    const char* old = SDL_getenv("SDL_AUDIODRIVER");
    // Copied into a string, because the pointer may no longer be valid once the variable is
    // changed below.
    const std::string saved = old ? old : "";
    // Has to come before getInstance, since the device is opened with whatever driver is set when
    // the engine is made.
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_FALSE(audio->isAvailable());
    // The bytes are a valid sound, so only the absent device can be the reason for the refusal.
    EXPECT_FALSE(audio->preloadEffectFromData("k", makeWav(0.1)));
    EXPECT_EQ(audio->playEffect("k"), 0u);
    audio->playBackgroundMusicFromData("m", makeWav(0.1), true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    audio->stopBackgroundMusic(true);
    // Ends the engine that has no device; otherwise later tests would be given the same one even
    // with the driver restored.
    AudioEngine::end();
    SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

} // namespace
