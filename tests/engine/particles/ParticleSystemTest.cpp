// The quad particle system: how many particles a rate and a duration emit, how gravity and radius
// mode move them, how colour, size and spin go from start to end, that variances stay in their
// range and repeat with a seed, that a finished system takes itself away, and how a frame of
// particles is drawn (one draw call, blending, the emitter's scale).
#include "../render/RenderFixture.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Clock.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace rendertest {

namespace {

constexpr float kFrame = 1.0f / 60;

// Every test has a GL context (textures need one); frames last exactly 1/60 s.
class ParticleTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Virtual time makes a frame's length independent of how fast the machine runs, which the
        // frame counts in these tests rely on.
        Clock::shared().setMode(Clock::Mode::Virtual);
    }
    void TearDown() override {
        RenderTest::TearDown();
        // The clock is shared by the whole process, so it goes back to real time for whatever test
        // runs next.
        Clock::shared().setMode(Clock::Mode::Real);
    }
};

// A system that is not on a scene: stepped by hand, nothing drawn.
RefPtr<ParticleSystem> looseSystem(unsigned capacity) {
    RefPtr<ParticleSystem> system(ParticleSystem::createWithTotalParticles(capacity));
    return system;
}

// Advances in whole frames, as the engine would, rather than in one long update. The count is
// rounded, not cut off: 0.1 s is 6 frames even if the float division lands just below 6.
void step(ParticleSystem* system, float seconds) {
    const int frames = int(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i)
        system->update(kFrame);
}

TEST_F(ParticleTest, ARateOverADurationEmitsRateTimesDurationParticles) {
    struct Case {
        const char* name;
        float rate, duration;
        unsigned capacity;
        unsigned expected;
    };
    // Rate times duration, limited by capacity: 100 * 0.5 = 50, 5000 * 0.01 = 50, 3000 / 60 = 50,
    // while 1000 * 1 stops at 250. The second case ends inside its first frame: emitting for the
    // whole frame would give 5000 / 60, about 83, so the emission time has to be cut to the
    // duration.
    const Case cases[] = {
        {"100 a second for half a second", 100, 0.5f, 250, 50},
        {"a burst shorter than a frame", 5000, 0.01f, 250, 50},
        {"a one-frame burst", 50 * 60, kFrame, 250, 50},
        {"more than the system holds", 1000, 1, 250, 250},
        {"no rate", 0, 1, 250, 0},
    };
    for (const Case& c : cases) {
        RefPtr<ParticleSystem> system = looseSystem(c.capacity);
        ParticleSettings& s = system->settings();
        s.emissionRate = c.rate;
        s.duration = c.duration;
        s.life = 100; // nothing dies while we count
        // One second more than the duration, so that anything emitted after the end would show in
        // the count.
        step(system.get(), c.duration + 1);
        EXPECT_EQ(system->getParticleCount(), c.expected) << c.name;
        EXPECT_FALSE(system->isActive()) << c.name << ": the duration is over";
    }
}

TEST_F(ParticleTest, AnEndlessEmitterKeepsItsCapacityFilledAsParticlesDie) {
    RefPtr<ParticleSystem> system = looseSystem(30);
    ParticleSettings& s = system->settings();
    // One particle per frame, so the 6 frames of the first step give exactly 6, all younger than
    // their life of 15 frames.
    s.emissionRate = 60;
    s.life = 0.25f;
    step(system.get(), 0.1f);
    EXPECT_EQ(system->getParticleCount(), 6u);
    step(system.get(), 3);
    EXPECT_TRUE(system->isActive());
    // 60 a second that live a quarter of a second: about 15 alive at a time.
    EXPECT_NEAR(double(system->getParticleCount()), 15, 1);
    // Stopping ends the emission but leaves living particles to run out. The 0.3 s that follow
    // outlast the life of 0.25 s, so even the youngest is gone.
    system->stopSystem();
    step(system.get(), 0.3f);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleTest, GravityModeFliesAlongTheAngleAndFalls) {
    // One slot and a high rate: 1000 / 60 is more than 16 a frame, so the slot is filled in the
    // first frame and the particle's age is close to the time stepped. The other tests with one
    // particle rely on the same.
    RefPtr<ParticleSystem> system = looseSystem(1);
    ParticleSettings& s = system->settings();
    s.emissionRate = 1000;
    // Longer than the second being stepped, so the particle measured at the end is the one emitted
    // at the start and no replacement.
    s.life = 10;
    s.angle = 90; // straight up
    s.gravityMode.speed = 120;
    s.gravityMode.gravity = Point(30, -60);
    step(system.get(), 1);
    ASSERT_EQ(system->getParticleCount(), 1u);
    const Particle& p = system->getParticles()[0];
    // One second under constant acceleration: v t + a t^2 / 2 (stepped, so within a frame's share).
    EXPECT_NEAR(p.pos.x, 15, 1);
    // Up at 120 for a second, less 60 / 2 = 30 for the fall, gives 90. The sideways pull of 30
    // gives 30 / 2 = 15 in the same way.
    EXPECT_NEAR(p.pos.y, 120 - 30, 2);
    // The velocity after one second: gravity has added its full x of 30 and taken 60 from the
    // upward 120.
    EXPECT_NEAR(p.dir.x, 30, 1);
    EXPECT_NEAR(p.dir.y, 120 - 60, 1.5);
}

TEST_F(ParticleTest, RadialAndTangentialAccelerationPushAlongAndAcrossTheLineFromTheSource) {
    struct Case {
        float radial, tangential;
        Point expectedDirection;
    };
    const Case cases[] = {{100, 0, Point(1, 0)}, {-100, 0, Point(-1, 0)}, {0, 100, Point(0, 1)}};
    for (const Case& c : cases) {
        RefPtr<ParticleSystem> system = looseSystem(1);
        ParticleSettings& s = system->settings();
        s.emissionRate = 1000;
        s.life = 10;
        // Without spread the particle's distance from the source is set by the test alone, and
        // with it the directions of the radial and tangential push.
        s.posVar = Point(0, 0);
        s.sourcePosition = Point(0, 0);
        s.gravityMode.radialAccel = c.radial;
        s.gravityMode.tangentialAccel = c.tangential;
        // This first frame only serves to emit the particle; its position and speed are
        // overwritten below.
        system->update(kFrame);
        ASSERT_EQ(system->getParticleCount(), 1u);
        // Place the particle to the right of the source, at rest, and let it go.
        auto& p = const_cast<Particle&>(system->getParticles()[0]);
        // The reference points into the system's own storage, so the next update carries on from
        // these values. To the right of the source, outward is +x and across is +y, which is what
        // the table expects.
        p.pos = Point(50, 0);
        p.dir = Point(0, 0);
        // An acceleration of 100 over 0.1 s adds a speed of 10, the factor in both checks below.
        // It is a single update, so the direction of the push is worked out once, from the
        // position just set.
        system->update(0.1f);
        EXPECT_NEAR(p.dir.x, c.expectedDirection.x * 10, 0.01) << c.radial << " " << c.tangential;
        EXPECT_NEAR(p.dir.y, c.expectedDirection.y * 10, 0.01) << c.radial << " " << c.tangential;
    }
}

TEST_F(ParticleTest, RadiusModeCirclesTheSourceFromTheStartToTheEndRadius) {
    RefPtr<ParticleSystem> system = looseSystem(1);
    ParticleSettings& s = system->settings();
    s.mode = ParticleSettings::Mode::Radius;
    s.emissionRate = 1000;
    s.life = 1;
    s.angle = 0;
    s.radiusMode.startRadius = 100;
    s.radiusMode.endRadius = 0;
    s.radiusMode.rotatePerSecond = 90;
    // Emission and motion happen in the same update: the new particle has already aged half its
    // life when the call returns. The radius has gone from 100 halfway to 0, and 90 degrees a
    // second have turned it by 45.
    system->update(0.5f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    const Particle& p = system->getParticles()[0];
    EXPECT_NEAR(p.radius, 50, 0.01);
    // The source is taken as the origin, so the length of pos is the distance from it and must
    // agree with the radius field.
    const float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
    EXPECT_NEAR(length, 50, 0.01);
    // From angle 0 turned by 45 degrees; the particle stands opposite its angle.
    EXPECT_NEAR(p.pos.x, -50 * std::cos(3.14159265 / 4), 0.01);
    // Both coordinates are -50 * 0.7071, about -35.36. With the sign turned round the length check
    // above would still pass, so these two lines pin the side on which the particle stands.
    EXPECT_NEAR(p.pos.y, -50 * std::sin(3.14159265 / 4), 0.01);

    // The special value stands for no change of radius and must not be used as a radius itself.
    // The system is reset so that the particle measured next is emitted under the new setting.
    s.radiusMode.endRadius = ParticleSettings::kStartRadiusEqualToEndRadius;
    system->resetSystem();
    system->update(0.5f);
    EXPECT_NEAR(system->getParticles()[0].radius, 100, 0.01) << "the start radius kept";
}

TEST_F(ParticleTest, ColourSizeAndSpinGoFromStartToEndOverTheLife) {
    RefPtr<ParticleSystem> system = looseSystem(1);
    ParticleSettings& s = system->settings();
    s.emissionRate = 1000;
    s.life = 2;
    s.startColor = Color4F(1, 0, 0, 1);
    s.endColor = Color4F(0, 0, 1, 0);
    s.startSize = 10;
    s.endSize = 30;
    s.startSpin = 0;
    s.endSpin = 180;
    // Half of the life of 2 s in one update, so every value stands midway: red falls from 1 to
    // 0.5, blue rises from 0 to 0.5, size goes from 10 to 20 and rotation from 0 to 90.
    system->update(1);
    const Particle& p = system->getParticles()[0];
    EXPECT_NEAR(p.color.r, 0.5, 1e-4);
    EXPECT_NEAR(p.color.b, 0.5, 1e-4);
    EXPECT_NEAR(p.color.a, 0.5, 1e-4);
    EXPECT_NEAR(p.size, 20, 1e-3);
    EXPECT_NEAR(p.rotation, 90, 1e-3);
    EXPECT_NEAR(p.timeToLive, 1, 1e-4);

    // As with the radius, the special value means that the size keeps its start value; after the
    // reset the new particle still measures 10 at half its life.
    s.endSize = ParticleSettings::kStartSizeEqualToEndSize;
    system->resetSystem();
    system->update(1);
    EXPECT_NEAR(system->getParticles()[0].size, 10, 1e-3) << "the start size kept";
}

TEST_F(ParticleTest, VariancesStayInTheirRangeAndRepeatWithTheSameSeed) {
    // Builds a system and runs it for one frame. The settings are the same for each call, so two
    // results can differ only through the seed.
    auto make = [](uint32_t seed) {
        RefPtr<ParticleSystem> system = looseSystem(200);
        ParticleSettings& s = system->settings();
        // 200 * 60 a second for a sixtieth of a second is 200, the full capacity in a single
        // frame, so all particles have the same age when they are compared.
        s.emissionRate = 200 * 60;
        s.duration = kFrame;
        s.life = 5;
        s.lifeVar = 1;
        s.startSize = 4;
        s.startSizeVar = 10; // may fall below 0: clamped
        // With the variances below, red ranges over 0.6 to 1.2 and is cut at 1, blue over -0.2 to
        // 0.4 and is cut at 0. Green stays within 0.3 to 0.7 and needs no clamp, so it can show
        // the spread in both directions.
        s.startColor = Color4F(0.9f, 0.5f, 0.1f, 1);
        s.startColorVar = Color4F(0.3f, 0.2f, 0.3f, 0);
        s.posVar = Point(20, 5);
        s.angleVar = 180;
        s.gravityMode.speed = 50;
        // Set before the first update, because the random values are drawn as particles are
        // emitted.
        system->setRandomSeed(seed);
        system->update(0); // emits nothing: the frame has no length
        system->update(kFrame);
        return system;
    };
    RefPtr<ParticleSystem> a = make(7), b = make(7), c = make(8);
    ASSERT_EQ(a->getParticleCount(), 200u);
    bool differs = false;
    float lowest = 1e9f, highest = -1e9f;
    for (size_t i = 0; i < 200; ++i) {
        const Particle& p = a->getParticles()[i];
        // Compared exactly, not nearly: the same seed has to give the same sequence of numbers, so
        // a change in the number or order of the draws per particle must affect both systems
        // alike.
        EXPECT_EQ(p.pos, b->getParticles()[i].pos);
        // A single particle in another place is enough, as two seeds may well agree on some of the
        // values.
        differs = differs || !(p.pos == c->getParticles()[i].pos);
        EXPECT_GE(p.size, 0);
        EXPECT_GE(p.color.r, 0.6f - 1e-5f);
        EXPECT_LE(p.color.r, 1.0f) << "clamped to 1";
        EXPECT_GE(p.color.b, 0);
        // A life of 5 give or take 1 lies between 4 and 6. The lower bound allows for the frame
        // the particle has already lived, plus a little rounding.
        EXPECT_LE(p.timeToLive, 6);
        EXPECT_GE(p.timeToLive, 4 - kFrame - 1e-4f);
        lowest = std::min(lowest, p.color.g);
        highest = std::max(highest, p.color.g);
    }
    EXPECT_TRUE(differs) << "another seed, other particles";
    // Green is centred on 0.5, so values under 0.4 and over 0.6 need draws beyond half the
    // variance on either side. Among 200 evenly spread draws both are all but certain, and the
    // fixed seed makes the outcome repeatable.
    EXPECT_LT(lowest, 0.4f) << "the variance is used in both directions";
    EXPECT_GT(highest, 0.6f);
}

TEST_F(ParticleTest, AParticleWithoutLifeDiesAtTheNextStep) {
    RefPtr<ParticleSystem> system = looseSystem(10);
    // 600 a second over one frame are 10 particles, the full capacity. With a life of 0 they are
    // gone by the end of the update that emitted them.
    system->settings().emissionRate = 600;
    system->settings().duration = kFrame;
    system->settings().life = 0;
    system->update(kFrame);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleTest, ACapacityOfNothingOrOfAbsurdSizeIsRefused) {
    // Created before the calls, so that it catches what they log.
    LogCapture log;
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(0), nullptr);
    // Still fits a 32-bit unsigned, so the value arrives unwrapped and has to be refused for its
    // size.
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(4000000000u), nullptr);
    EXPECT_TRUE(log.contains("refused"));
}

// --- on a scene ----------------------------------------------------------------------------------

class ParticleSceneTest : public ParticleTest {
  protected:
    void SetUp() override {
        ParticleTest::SetUp();
        // Fixes the design size, so positions such as (512, 384), the middle, mean the same in
        // each test whatever the view's own size.
        m_view->setDesignResolutionSize(1024, 768, kResolutionExactFit);
        m_scene = Scene::create();
        // An opaque black ground: a pixel that no particle covers reads as black, and additive
        // light starts from 0.
        m_scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
        Director::getInstance()->runWithScene(m_scene);
        // One turn of the loop before the test body, so that tests add their systems to a scene
        // that is already running.
        Director::getInstance()->mainLoop();
    }

    // A system whose particles stand still at the source for `life` seconds.
    ParticleSystem* still(unsigned count, float size, Color4F color, float life = 10) {
        // Handed on as a raw pointer that nothing holds yet. Each caller adds it to the scene
        // before running the next frame.
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(count);
        ParticleSettings& s = system->settings();
        // The whole count is emitted in the first frame and then the duration is over: 5 particles
        // mean 300 a second for a sixtieth of a second.
        s.emissionRate = float(count) * 60;
        s.duration = kFrame;
        s.life = life;
        s.startSize = size;
        // Size and colour stay constant over the life, so the pixel checks don't depend on how
        // many frames have passed.
        s.endSize = ParticleSettings::kStartSizeEqualToEndSize;
        s.startColor = color;
        s.endColor = color;
        return system;
    }

    Color4B pixel(const Image& image, Point at) const { return pixelAtDesign(image, *m_view, at); }

    Scene* m_scene = nullptr;
};

TEST_F(ParticleSceneTest, TwoThousandParticlesDrawInOneDrawCall) {
    ParticleSystem* system = still(2000, 8, Color4F(1, 1, 1, 1));
    // Spreads the particles over most of the screen, so that the single draw call isn't owed to
    // their lying on one spot.
    system->settings().posVar = Point(400, 300);
    system->setPosition(512, 384);
    m_scene->addChild(system);
    Director::getInstance()->mainLoop();
    // Despite its name this count includes the particles. The count with the system hidden is
    // subtracted from it below, which leaves what the particles alone cost.
    const unsigned background = Director::getInstance()->getLastFrameDrawCalls();
    Director::getInstance()->mainLoop();
    EXPECT_EQ(system->getParticleCount(), 2000u);
    system->setVisible(false);
    Director::getInstance()->mainLoop();
    // Unsigned arithmetic: if hiding the system raised the count, the difference would wrap to a
    // huge number and the check would still fail.
    EXPECT_EQ(background - Director::getInstance()->getLastFrameDrawCalls(), 1u);
}

TEST_F(ParticleSceneTest, AdditiveBlendingAddsLightWhereParticlesOverlap) {
    struct Case {
        bool additive;
        Color4B expected;
    };
    // Two particles of half-bright grey on the same spot over black.
    const Case cases[] = {{true, Color4B(128, 128, 128, 255)}, {false, Color4B(64, 64, 64, 255)}};
    for (const Case& c : cases) {
        // A quarter of full brightness is 0.25 * 255, about 64. Added together, two particles give
        // 128; with ordinary blending at alpha 1 the second covers the first and 64 remains.
        ParticleSystem* system = still(2, 40, Color4F(0.25f, 0.25f, 0.25f, 1));
        // A plain white texture instead of the default soft dot, so the pixel shows the particle's
        // own colour with no falloff mixed in.
        system->setTexture(textureFrom(solid(8, 8, Color4B(255, 255, 255, 255)), 8, 8).get());
        system->setBlendAdditive(c.additive);
        system->setPosition(300, 300);
        m_scene->addChild(system);
        RefPtr<Image> shot = renderFrame();
        EXPECT_TRUE(colorNear(pixel(*shot, Point(300, 300)), c.expected)) << "additive " << c.additive;
        // Taken off again, or its light would still be on the spot when the second case is drawn.
        system->removeFromParent();
    }
}

TEST_F(ParticleSceneTest, TheEmittersScaleScalesTheParticlesAndTheirSpread) {
    ParticleSystem* system = still(1, 20, Color4F(1, 0, 0, 1));
    system->setTexture(textureFrom(solid(8, 8, Color4B(255, 255, 255, 255)), 8, 8).get());
    system->settings().sourcePosition = Point(50, 0);
    system->setPosition(400, 400);
    // Doubles both the offset from the emitter, 50 to 100, and the size, 20 to 40. The square
    // therefore covers 480 to 520 across and 380 to 420 upwards.
    system->setScale(2);
    m_scene->addChild(system);
    RefPtr<Image> shot = renderFrame();
    // The particle stands 100 points to the right and is 40 points wide.
    EXPECT_TRUE(colorNear(pixel(*shot, Point(500, 400)), Color4B(255, 0, 0, 255)));
    // Two points inside the corner, which shows that the size is doubled in both directions. The
    // next check lies 3 points beyond the right edge.
    EXPECT_TRUE(colorNear(pixel(*shot, Point(518, 418)), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixel(*shot, Point(523, 400)), Color4B(0, 0, 0, 255)));
    // Where the particle would stand if its size were scaled but its offset were not: 400 + 50.
    EXPECT_TRUE(colorNear(pixel(*shot, Point(450, 400)), Color4B(0, 0, 0, 255)));
}

TEST_F(ParticleSceneTest, FreeParticlesStayWhereTheyLeftWhileGroupedOnesFollowTheEmitter) {
    struct Case {
        ParticleSettings::PositionType type;
        Point expected;
    };
    const Case cases[] = {{ParticleSettings::PositionType::Free, Point(200, 200)},
                          {ParticleSettings::PositionType::Grouped, Point(600, 200)}};
    for (const Case& c : cases) {
        ParticleSystem* system = still(1, 20, Color4F(0, 1, 0, 1));
        system->setTexture(textureFrom(solid(8, 8, Color4B(255, 255, 255, 255)), 8, 8).get());
        system->settings().positionType = c.type;
        system->setPosition(200, 200);
        m_scene->addChild(system);
        // This frame emits the only particle while the emitter is still at (200, 200). Without it
        // the emission would happen after the move and both types would end up at 600.
        Director::getInstance()->mainLoop();
        system->setPosition(600, 200);
        RefPtr<Image> shot = renderFrame();
        EXPECT_TRUE(colorNear(pixel(*shot, c.expected), Color4B(0, 255, 0, 255)));
        system->removeFromParent();
    }
}

TEST_F(ParticleSceneTest, AFinishedSystemTakesItselfOffItsParentWhenAskedTo) {
    for (bool autoRemove : {true, false}) {
        ParticleSystem* system = still(5, 10, Color4F(1, 1, 1, 1), 0.2f);
        system->setAutoRemoveOnFinish(autoRemove);
        m_scene->addChild(system);
        // Keeps the system alive once it has left its parent, since the counts and the parent are
        // read after that.
        RefPtr<ParticleSystem> held(system);
        // Ten frames are about 0.17 s, short of the life of 0.2 s, so all five are still there.
        // The ten after them bring it to 0.33 s, and none is left.
        for (int i = 0; i < 10; ++i)
            Director::getInstance()->mainLoop();
        EXPECT_EQ(system->getParticleCount(), 5u);
        for (int i = 0; i < 10; ++i)
            Director::getInstance()->mainLoop();
        EXPECT_EQ(system->getParticleCount(), 0u);
        // An emptied system must stay on its parent unless removal was asked for. The case with
        // false shows that running out alone isn't enough.
        EXPECT_EQ(system->getParent() == nullptr, autoRemove);
        // Clears the scene after the case with false; after the other the system has no parent and
        // the call finds nothing to do.
        system->removeFromParent();
    }
}

TEST_F(ParticleSceneTest, TheDefaultTextureIsASoftDot) {
    Texture2D* texture = ParticleSystem::defaultTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, ParticleSystem::defaultTexture()) << "made once";
    // Given no texture, so it has to fall back on the shared default one.
    ParticleSystem* system = still(1, 64, Color4F(1, 1, 1, 1));
    EXPECT_EQ(system->getTexture(), texture);
    system->setPosition(700, 500);
    m_scene->addChild(system);
    RefPtr<Image> shot = renderFrame();
    const Color4B centre = pixel(*shot, Point(700, 500));
    // The particle reaches 32 points from its centre, so 24 is three quarters of the way to the
    // edge.
    const Color4B rim = pixel(*shot, Point(700 + 24, 500));
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(rim.r, centre.r / 2) << "it fades towards its edge";
    // Just inside the square's corner, about 44 points from the centre and so outside a circle of
    // radius 32. A texture that filled its square would be bright here.
    EXPECT_LT(pixel(*shot, Point(700 + 31, 500 + 31)).r, 8) << "corners are clear";
}

} // namespace

} // namespace rendertest
