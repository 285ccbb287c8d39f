/*
 * Drives the player's media singletons against a recording host and checks what reaches that host,
 * the effect registry and the audio engine. The sound tests write a real WAV file, but its
 * duration is whatever host.answers says, so a test picks a case by changing the answer before it
 * preloads. The singletons outlive a single test, which is why the fixture tears down both the
 * player's state and the audio engine. The link text cases need neither host nor fixture, as they
 * call a static conversion.
 */
#include "RuntimeTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "player/media/LumekoAudio.h"
#include "player/media/LumekoLinkWeb.h"
#include "player/media/LumekoVideo.h"
#include "player/media/SoundManager.h"

#include <cstdio>
#include <cstring>

using namespace engine;

namespace {
// A short mono 16-bit WAV of silence.
std::string writeWav(const std::string& path) {
    // 4410 samples at 44100 Hz last 0.1 s, the duration the fixture also has the host report. At
    // two bytes a sample that is 8820 data bytes after a 44-byte header.
    const uint32_t samples = 4410, rate = 44100;
    const uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> bytes(44 + dataBytes, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
    std::memcpy(&bytes[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus 8820 of data,
    // gives 8856.
    put32(4, 36 + dataBytes);
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    // A 16-byte format block: PCM, one channel, the rate, 88200 bytes a second, 2 bytes a sample
    // frame, 16 bits a sample.
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&bytes[36], "data", 4);
    put32(40, dataBytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

class SoundManagerTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        tap = writeWav(scratchFolder("sound") + "tap.wav");
        // Set after the base SetUp and before any preload; a test that wants another duration
        // overwrites it first.
        host.answers.soundFileDuration = 0.1f;
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        // Effects loaded by one test must not show up in the next.
        AudioEngine::end();
    }
    // Looked up on every call rather than kept, because a pointer held across deleteManager would
    // dangle.
    SoundManager* sound() { return SoundManager::sharedManager(); }
    std::string tap;
};
} // namespace

TEST_F(SoundManagerTest, PreloadingTwiceAsksTheHostForTheDurationOnce) {
    sound()->preloadSoundEffect(tap.c_str());
    sound()->preloadSoundEffect(tap.c_str());
    // One question for two preloads: the second call finds the effect registered.
    EXPECT_EQ(host.count("getSoundFileDuration"), 1);
    EXPECT_FLOAT_EQ(sound()->registeredDuration(tap), 0.1f);
    EXPECT_TRUE(AudioEngine::getInstance()->isEffectLoaded(tap));
}

TEST_F(SoundManagerTest, LongEffectIsRegisteredButLeftToTheHost) {
    host.answers.isLongSoundEffect = true;
    host.answers.soundFileDuration = 7.5f;
    sound()->preloadSoundEffect(tap.c_str());
    EXPECT_TRUE(sound()->isEffectRegistered(tap));
    // The duration is kept even for an effect the engine never loads.
    EXPECT_FLOAT_EQ(sound()->registeredDuration(tap), 7.5f);
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectLoaded(tap));
}

TEST_F(SoundManagerTest, AFileOfUnknownDurationIsNeitherPreloadedNorRegistered) {
    host.answers.soundFileDuration = 0;
    sound()->preloadSoundEffect(tap.c_str());
    EXPECT_FALSE(sound()->isEffectRegistered(tap));
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectLoaded(tap));
    sound()->preloadSoundEffect(nullptr);
    // Still the one call made for the tap, so the null path was dropped before the host was asked.
    EXPECT_EQ(host.count("getSoundFileDuration"), 1);
}

TEST_F(SoundManagerTest, UnloadingEmptiesTheRegistryAndTellsTheHostOnlyWhenThereWasSomething) {
    // The registry is empty here, so this first call must not reach the host.
    sound()->unloadAllSoundEffects();
    EXPECT_EQ(host.count("unloadAllLongSoundEffects"), 0);
    sound()->preloadSoundEffect(tap.c_str());
    sound()->unloadAllSoundEffects();
    EXPECT_EQ(host.count("unloadAllLongSoundEffects"), 1);
    EXPECT_TRUE(sound()->getEffectRegistry().empty());
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectLoaded(tap));
}

TEST_F(SoundManagerTest, EmptyPathsNeverReachTheEngineOrTheHost) {
    // The short-effect call returns an unsigned id, so its failure value is -1 converted, the
    // largest unsigned int; the long-effect call returns a plain -1.
    EXPECT_EQ(sound()->playSoundEffect(nullptr, ""), static_cast<unsigned int>(-1));
    EXPECT_EQ(sound()->playSoundEffect(nullptr, nullptr), static_cast<unsigned int>(-1));
    EXPECT_EQ(sound()->playLongSoundEffect(nullptr, ""), -1);
    sound()->playLongSoundEffectLoop("");
    sound()->playBackgroundMusic("", true);
    EXPECT_EQ(host.count("playLongSoundEffect"), 0);
    EXPECT_EQ(host.count("playLongSoundEffectLoop"), 0);
    // The counter-check: a real path does raise the count, so the zeros above come from the empty
    // paths.
    EXPECT_EQ(sound()->playLongSoundEffect(nullptr, tap.c_str()), 1);
    EXPECT_EQ(host.count("playLongSoundEffect"), 1);
}

TEST_F(SoundManagerTest, PauseAndResumeReachTheHostsLongEffects) {
    sound()->pauseAllSounds();
    sound()->resumeAllSounds();
    // Comparing the whole list checks the order too, and fails on any additional call it contains.
    EXPECT_EQ(host.callNames(false),
              (std::vector<std::string>{"pauseAllLongSoundEffects", "resumeAllLongSoundEffects"}));
}

TEST_F(SoundManagerTest, DeletingTheManagerGivesAFreshOneNextTime) {
    sound()->preloadSoundEffect(tap.c_str());
    SoundManager::deleteManager();
    EXPECT_TRUE(sound()->getEffectRegistry().empty());
}

// --- web links ------------------------------------------------------------------------------------

TEST(LumekoLinkWebTest, LinkTextsBecomeAddresses) {
    // Spaces and newlines are removed wherever they stand, while tabs and carriage returns stay.
    // The scheme is matched without regard to case and must be complete: "http:/x" lacks a slash
    // and gets the prefix, as does any other scheme. Null and empty text both give the bare
    // prefix.
    const std::pair<const char*, const char*> cases[] = {
        {" example.org/a\n", "http://example.org/a"},
        {"http://example.org", "http://example.org"},
        {"https://example.org", "https://example.org"},
        {"HTTP://x", "HTTP://x"},
        {"Https://x/ y", "Https://x/y"},
        {"", "http://"},
        {nullptr, "http://"},
        {"ftp://x", "http://ftp://x"},
        {"http:/x", "http://http:/x"},
        {"\texample.org\r", "http://\texample.org\r"},
    };
    for (auto [text, url] : cases)
        EXPECT_EQ(LumekoLinkWeb::urlFromLinkText(text), url) << (text ? text : "null");
}

TEST_F(SoundManagerTest, ALinkIsOpenedThroughTheHostAtOnce) {
    // Constructing the link is enough to open the address; the test calls nothing else on it.
    RefPtr<LumekoLinkWeb> link = makeRef<LumekoLinkWeb>("https://example.org/book");
    const RecordingHostBackend::Call* opened = host.last("openURL");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->args[0], "https://example.org/book");
}

// --- video, blow listener, exit --------------------------------------------------------------------

TEST_F(SoundManagerTest, VideoFrameReachesTheHostTruncated) {
    // The bare file name is joined to this directory, giving "/book/v.mp4".
    FileUtils::getInstance()->setResourceDirectory("/book/");
    LumekoVideo::sharedManager()->setVideoProperties("v.mp4", Point(10.7f, 20.2f), Size(300.9f, 200.5f), 0,
                                                     false, true);
    const RecordingHostBackend::Call* ready = host.last("readyForPlayVideo");
    ASSERT_NE(ready, nullptr);
    // Fractions are cut off, not rounded: 10.7 becomes 10 and 300.9 becomes 300.
    EXPECT_EQ(ready->args,
              (std::vector<std::string>{"/book/v.mp4", "10", "20", "300", "200", "false", "true"}));
    LumekoVideo::sharedManager()->addView();
    LumekoVideo::sharedManager()->clean();
    LumekoAudio::sharedManager(nullptr)->startBlowListening();
    LumekoAudio::sharedManager(nullptr)->clean();
    EXPECT_EQ(host.callNames(false),
              (std::vector<std::string>{"readyForPlayVideo", "addVideoView", "cleanVideoView",
                                        "startBlowListening", "cleanAudio"}));
}
