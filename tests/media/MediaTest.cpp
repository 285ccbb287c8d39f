/*
 * Drives the sound manager, the web link, the video and the blow listener against a recording
 * host, and checks which calls reach the host and which stay with the audio engine. The host's
 * answers steer the path: an effect with a known duration is registered, and it is also loaded
 * into the engine unless the host calls it long. A test therefore sets the answers before the call
 * that asks for them, then compares the recorded calls with the registry and the engine. The
 * managers are singletons, so what one test leaves in them has to be cleared before the next.
 */
#include "tests/support/RuntimeTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "player/media/LumekoAudio.h"
#include "player/media/LumekoLinkWeb.h"
#include "player/media/LumekoVideo.h"
#include "player/media/SoundManager.h"

using namespace engine;

namespace {
class SoundManagerTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        const std::string book = scratchFolder("sound");
        FileUtils::getInstance()->setResourceDirectory(book);
        tap = book + "tap.wav";
        // A real file is needed because the tests of short effects check that the engine has
        // loaded it. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(writeWav(tap));
        host.answers.soundFileDuration = 0.1f;
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        // Effects loaded by one test must not show up in the next.
        AudioEngine::end();
    }
    // Asks for the singleton at each use instead of keeping a pointer, so a test that destroys the
    // manager goes on with the new one and not with a dangling pointer.
    SoundManager* sound() { return SoundManager::sharedManager(); }
    std::string tap;
};
} // namespace

TEST_F(SoundManagerTest, PreloadingTwiceAsksTheHostForTheDurationOnce) {
    sound()->preloadSoundEffect(tap.c_str());
    sound()->preloadSoundEffect(tap.c_str());
    // One query for two preloads: the duration kept by the first call serves the second.
    EXPECT_EQ(host.count("getSoundFileDuration"), 1);
    EXPECT_FLOAT_EQ(sound()->registeredDuration(tap), 0.1f);
    EXPECT_TRUE(AudioEngine::getInstance()->isEffectLoaded(tap));
}

TEST_F(SoundManagerTest, LongEffectIsRegisteredButLeftToTheHost) {
    // Both answers must be in place before the preload, which is when the host is asked. The
    // duration of 7.5 still lands in the registry, but the engine never loads the file.
    host.answers.isLongSoundEffect = true;
    host.answers.soundFileDuration = 7.5f;
    sound()->preloadSoundEffect(tap.c_str());
    EXPECT_TRUE(sound()->isEffectRegistered(tap));
    EXPECT_FLOAT_EQ(sound()->registeredDuration(tap), 7.5f);
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectLoaded(tap));
}

TEST_F(SoundManagerTest, AFileOfUnknownDurationIsNeitherPreloadedNorRegistered) {
    host.answers.soundFileDuration = 0;
    sound()->preloadSoundEffect(tap.c_str());
    EXPECT_FALSE(sound()->isEffectRegistered(tap));
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectLoaded(tap));
    sound()->preloadSoundEffect(nullptr);
    // The count is still one from the first preload, so the null path was turned away before the
    // host was asked.
    EXPECT_EQ(host.count("getSoundFileDuration"), 1);
}

TEST_F(SoundManagerTest, UnloadingEmptiesTheRegistryAndTellsTheHostOnlyWhenThereWasSomething) {
    // Nothing is registered yet, so this unload must stay silent; the same call after a preload
    // reaches the host once.
    sound()->unloadAllSoundEffects();
    EXPECT_EQ(host.count("unloadAllLongSoundEffects"), 0);
    sound()->preloadSoundEffect(tap.c_str());
    sound()->unloadAllSoundEffects();
    EXPECT_EQ(host.count("unloadAllLongSoundEffects"), 1);
    EXPECT_TRUE(sound()->getEffectRegistry().empty());
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectLoaded(tap));
}

TEST_F(SoundManagerTest, EmptyPathsNeverReachTheEngineOrTheHost) {
    // This method returns an unsigned value, so its failure result is -1 converted to unsigned,
    // while the long variant returns a plain -1.
    EXPECT_EQ(sound()->playSoundEffect(nullptr, ""), static_cast<unsigned int>(-1));
    EXPECT_EQ(sound()->playSoundEffect(nullptr, nullptr), static_cast<unsigned int>(-1));
    EXPECT_EQ(sound()->playLongSoundEffect(nullptr, ""), -1);
    sound()->playLongSoundEffectLoop("");
    sound()->playBackgroundMusic("", true);
    EXPECT_EQ(host.count("playLongSoundEffect"), 0);
    EXPECT_EQ(host.count("playLongSoundEffectLoop"), 0);
    // A real path raises the count from 0 to 1, which shows that the zeros above come from the
    // rejected paths and not from a host that records nothing.
    EXPECT_EQ(sound()->playLongSoundEffect(nullptr, tap.c_str()), 1);
    EXPECT_EQ(host.count("playLongSoundEffect"), 1);
}

TEST_F(SoundManagerTest, PauseAndResumeReachTheHostsLongEffects) {
    sound()->pauseAllSounds();
    sound()->resumeAllSounds();
    EXPECT_EQ(host.callNames(false),
              (std::vector<std::string>{"pauseAllLongSoundEffects", "resumeAllLongSoundEffects"}));
}

TEST_F(SoundManagerTest, DestroyingTheManagerGivesAFreshOneNextTime) {
    sound()->preloadSoundEffect(tap.c_str());
    SoundManager::destroyManager();
    EXPECT_TRUE(sound()->getEffectRegistry().empty());
}

// --- web links ------------------------------------------------------------------------------------

TEST(LumekoLinkWebTest, LinkTextsBecomeAddresses) {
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
    // Constructing the link is all it takes to open it; no further method is called before the
    // host's record is read.
    RefPtr<LumekoLinkWeb> link = makeRef<LumekoLinkWeb>("https://example.org/book");
    const RecordingHostBackend::Call* opened = host.last("openURL");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->args[0], "https://example.org/book");
}

// --- video, blow listener, exit --------------------------------------------------------------------

TEST_F(SoundManagerTest, VideoFrameReachesTheHostTruncated) {
    FileUtils::getInstance()->setResourceDirectory("/book/");
    // The file name is joined to the resource directory, and the fractions are cut off, not
    // rounded: 10.7 arrives as 10 and 300.9 as 300, where rounding would give 11 and 301.
    LumekoVideo::sharedManager()->setVideoProperties("v.mp4", Point(10.7f, 20.2f), Size(300.9f, 200.5f), 0,
                                                     false, true);
    const RecordingHostBackend::Call* ready = host.last("readyForPlayVideo");
    ASSERT_NE(ready, nullptr);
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
