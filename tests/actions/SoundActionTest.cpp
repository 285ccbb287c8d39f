/*
 * Runs sound actions against a recording host and the audio engine, and checks when a sound
 * starts, who plays it and how it is stopped. A sound must first be preloaded with the
 * SoundManager, which learns from the host its length and whether it is long; then a record is
 * built into an action and stepped by an ActionPlayer. Short effects go to the engine and long
 * ones to the host. The trace sink collects the name of each sound operation, and the record's
 * soundId tells whether a sound was started, -1 meaning none.
 */
#include "MediaTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Node.h"
#include "player/actions/MediaActionBuilder.h"
#include "player/book/TraceHook.h"
#include "player/media/SoundManager.h"
#include "player/objects/LumekoSprite.h"

#include <memory>

using namespace engine;

namespace {
// A page that preloaded tap.wav; the host says how long it is and whether it is long.
class SoundActionTest : public MediaActionTest {
  protected:
    void SetUp() override {
        MediaActionTest::SetUp();
        tap = folder + "tap.wav";
        ASSERT_TRUE(writeWav(tap));
        // Keeps the first field of each "sound" event, which names the operation, such as "effect"
        // or "long". The field must hold a string, as std::get throws on any other type.
        TraceHook::setSink([this](const std::string& event, const std::vector<TraceHook::Field>& fields) {
            if (event == "sound") soundOps.push_back(std::get<std::string>(fields.at(0).value));
        });
        target = LumekoSprite::create();
        target->setNode(Node::create());
    }
    void TearDown() override {
        // The sink captured this fixture, so it has to go before the fixture does.
        TraceHook::setSink(nullptr);
        MediaActionTest::TearDown();
    }
    // The answers must be in place before the preload, because that is when they are put to use.
    // The length comes from the host and not from the file: writeWav makes 0.1 seconds of sound,
    // yet the tests hold for 2.5.
    void preload(float duration, bool isLong) {
        host.answers.soundFileDuration = duration;
        host.answers.isLongSoundEffect = isLong;
        SoundManager::sharedManager()->preloadSoundEffect(tap.c_str());
    }
    // The fixture owns the record through action(), so callers must not delete it. A repeat of -1
    // asks for a loop.
    ActionProperties* soundRecord(float duration, float delay, int repeat = 1) {
        ActionProperties* r = action(ActionTypeSound);
        r->soundPath = PropertyText(tap.c_str());
        r->duration = duration;
        r->delay = delay;
        r->repeat = repeat;
        return r;
    }
    FiniteTimeAction* build(ActionProperties* record) {
        return MediaActionBuilder::soundObjectWithActionProperties(target.get(), record);
    }

    std::string tap;
    std::vector<std::string> soundOps;
    RefPtr<LumekoSprite> target;
};
} // namespace

TEST_F(SoundActionTest, HoldLastsTheGivenDurationOrElseTheSoundsOwn) {
    // A duration of 0 or less falls back to the sound's own 2.5 seconds, and the delay is added in
    // front. So 0 with a delay of 0.5 ends at 3, while 1 with the same delay ends at 1.5.
    const struct {
        float duration;
        float delay;
        float ends;
    } cases[] = {{0, 0, 2.5f}, {1, 0, 1}, {-1, 0, 2.5f}, {0, 0.5f, 3}, {1, 0.5f, 1.5f}};
    preload(2.5f, false);
    for (const auto& c : cases) {
        FiniteTimeAction* built = build(soundRecord(c.duration, c.delay));
        ASSERT_NE(built, nullptr);
        EXPECT_FLOAT_EQ(built->getDuration(), c.ends) << c.duration << " " << c.delay;
        ActionPlayer player(built, target->node());
        // The margin of 0.125 is eight steps of the player, enough to look clearly before and
        // clearly after the end without depending on the exact step that finishes.
        player.advanceTo(c.ends - 0.125f);
        EXPECT_FALSE(player.isDone()) << c.duration << " " << c.delay;
        player.advanceTo(c.ends + 0.125f);
        EXPECT_TRUE(player.isDone()) << c.duration << " " << c.delay;
    }
}

TEST_F(SoundActionTest, ShortEffectStartsThroughTheEngineAfterTheDelayAndKeepsItsId) {
    preload(2.5f, false);
    ActionProperties* record = soundRecord(1, 0.5f);
    ActionPlayer player(build(record), target->node());
    // The delay ends at 0.5, so this looks 0.125 before the start and the next call 0.125 after
    // it.
    player.advanceTo(0.375f);
    EXPECT_EQ(record->soundId, -1);
    EXPECT_TRUE(soundOps.empty());
    player.advanceTo(0.625f);
    EXPECT_EQ(soundOps, std::vector<std::string>{"effect"});
    ASSERT_NE(record->soundId, -1);
    // Without an audio device the engine has nothing loaded to look at, so these checks are left
    // out; the operation and the changed id are still checked.
    if (AudioEngine::getInstance()->isAvailable()) {
        EXPECT_NE(record->soundId, 0);
        EXPECT_TRUE(AudioEngine::getInstance()->isEffectLoaded(tap));
    }
    EXPECT_EQ(host.count("playLongSoundEffect"), 0);
}

TEST_F(SoundActionTest, LongEffectIsPlayedByTheHost) {
    preload(7.5f, true);
    ActionProperties* record = soundRecord(0, 0);
    FiniteTimeAction* built = build(record);
    ASSERT_NE(built, nullptr);
    EXPECT_FLOAT_EQ(built->getDuration(), 7.5f);
    ActionPlayer player(built, target->node());
    // One step is enough, since the record has no delay.
    player.advance(1.0f / 64);
    const RecordingHostBackend::Call* played = host.last("playLongSoundEffect");
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->args.at(0), tap);
    EXPECT_EQ(record->soundId, 1);
    EXPECT_EQ(soundOps, std::vector<std::string>{"long"});
}

// A long effect's id is 1, which may also be the id of an unrelated short effect of the engine:
// stopping each object's actions stops its own sound only, the way it was played.
TEST_F(SoundActionTest, StoppingAnObjectStopsItsSoundTheWayItWasPlayed) {
    const std::string boom = folder + "boom.wav";
    ASSERT_TRUE(writeWav(boom));
    preload(2.5f, false);
    // Changes the answer between the two preloads, so tap is registered as short and boom as long.
    host.answers.isLongSoundEffect = true;
    SoundManager::sharedManager()->preloadSoundEffect(boom.c_str());
    RefPtr<LumekoSprite> other = LumekoSprite::create();
    other->setNode(Node::create());

    struct Playing {
        LumekoSprite* object;
        ActionProperties* record;
        bool isLong;
        // Kept until the end of the test, because the player's destructor stops an unfinished
        // action, and the sounds must still be going when the objects are stopped.
        std::unique_ptr<ActionPlayer> player;
    };
    Playing sounds[] = {{target.get(), soundRecord(0, 0), false, nullptr},
                        {other.get(), soundRecord(0, 0), true, nullptr}};
    // soundRecord fills in tap, so the second record is pointed at boom before its action is
    // built.
    sounds[1].record->soundPath = PropertyText(boom.c_str());
    for (Playing& p : sounds) {
        // The host has one answer for both files, so it is set to match the sound about to be
        // built and started.
        host.answers.isLongSoundEffect = p.isLong;
        FiniteTimeAction* built = MediaActionBuilder::soundObjectWithActionProperties(p.object, p.record);
        ASSERT_NE(built, nullptr);
        // The player steps the action outside the object, so the object is told here which action
        // and record belong to it; stopAllActions then finds the sound to stop.
        p.object->addRunningAction(built, p.record);
        p.player = std::make_unique<ActionPlayer>(built, p.object->node());
        p.player->advance(1.0f / 64);
        ASSERT_NE(p.record->soundId, -1);
    }
    EXPECT_EQ(sounds[1].record->soundId, 1);
    AudioEngine* audio = AudioEngine::getInstance();
    const auto shortId = static_cast<unsigned int>(sounds[0].record->soundId);
    // Without an audio device (none in some test runs) the engine plays nothing to check.
    const bool audible = audio->isAvailable();
    if (audible) {
        EXPECT_TRUE(audio->isEffectPlaying(shortId));
    }

    // Forgets the operations that started the sounds, so what follows is due to the stopping
    // alone.
    soundOps.clear();
    other->stopAllActions();
    const RecordingHostBackend::Call* stopped = host.last("stopLongSoundEffect");
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->args.at(0), boom);
    EXPECT_TRUE(soundOps.empty()) << "the engine is not asked to stop anything";
    if (audible) {
        EXPECT_TRUE(audio->isEffectPlaying(shortId)) << "the short effect plays on";
    }

    target->stopAllActions();
    // The count is still 1 from stopping the other object, so this second stop added no call to
    // the host.
    EXPECT_EQ(host.count("stopLongSoundEffect"), 1) << "a short effect is not stopped through the host";
    EXPECT_EQ(soundOps, std::vector<std::string>{"stop-effect"});
    if (audible) {
        EXPECT_FALSE(audio->isEffectPlaying(shortId));
    }
    // Stopping puts both ids back to -1, so neither record still points to a sound that has ended.
    EXPECT_EQ(sounds[0].record->soundId, -1);
    EXPECT_EQ(sounds[1].record->soundId, -1);
}

TEST_F(SoundActionTest, LoopStartsAtOnceAndIsNotAnAction) {
    const struct {
        bool isLong;
        const char* op;
    } cases[] = {{false, "effect-loop"}, {true, "long-loop"}};
    for (const auto& c : cases) {
        // Starts from a new manager, so the same file is registered again under the other answer
        // about its length.
        SoundManager::destroyManager();
        soundOps.clear();
        host.clearCalls();
        preload(2.5f, c.isLong);
        ActionProperties* record = soundRecord(1, 0, -1);
        // A loop has no end to wait for, so it is started during the build and null is returned,
        // and the id stays -1. Code that calls the builder has to expect null here.
        EXPECT_EQ(build(record), nullptr);
        EXPECT_EQ(soundOps, std::vector<std::string>{c.op});
        EXPECT_EQ(host.count("playLongSoundEffectLoop"), c.isLong ? 1 : 0);
        EXPECT_EQ(record->soundId, -1);
    }
}

TEST_F(SoundActionTest, SoundThePageDidNotPreloadDoesNothing) {
    // The host cannot tell its duration, so preloading skipped it.
    preload(0, false);
    // Makes sure the refusals below come from the missing registration, as the file itself does
    // exist.
    ASSERT_FALSE(SoundManager::sharedManager()->isEffectRegistered(tap));
    // Both the single play and the loop have to refuse, since the loop starts its sound by a path
    // of its own.
    for (int repeat : {1, -1}) {
        host.clearCalls();
        EXPECT_EQ(build(soundRecord(1, 0, repeat)), nullptr);
        EXPECT_EQ(host.count("playLongSoundEffectLoop"), 0);
        EXPECT_TRUE(logged("MediaActionBuilder", "not preloaded")) << repeat;
    }
    EXPECT_TRUE(soundOps.empty());
    // A record without a sound at all.
    ActionProperties* silent = action(ActionTypeSound);
    EXPECT_EQ(build(silent), nullptr);
}
