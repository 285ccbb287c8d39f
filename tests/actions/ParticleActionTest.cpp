// Particle actions: the emitter takes its record's parameters (the emission rate is the count over
// the duration, and a duration of nothing is a one-frame burst), bursts at the touch carried to
// the target or at the record's anchor, scaled by the destination scale times the object's scale,
// with the record's picture, above the page, and goes when its particles have died. Every touch
// makes its own burst; a child object, a video and a stopped action make none, and a stopped
// action lets go of what it held.
#include "ActionTestSupport.h"

#include "engine/input/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "player/actions/ActionFactory.h"
#include "player/actions/LumekoAction.h"
#include "player/actions/LumekoParticleAction.h"
#include "player/actions/ParticleActionBuilder.h"
#include "player/puzzle/LumekoPuzzleUtils.h"
#include "tests/support/PlayerTestSupport.h"

#include <cmath>

using namespace engine;

namespace {

// Bursts are started by fireAt when the place of the touch matters, and by the inherited fire
// otherwise. They are then found by looking through the page's root layer, since the action that
// is returned is not the emitter.
class ParticleActionTest : public ActionTest {
  protected:
    // A particle record as a book describes one: 50 particles over half a second, living 2 s.
    ActionProperties* particles(int targetTag = -1) {
        // A target tag of -1 leaves the action on the object that fires it.
        ActionProperties* r = record(ActionTypeParticle, 0, targetTag);
        r->setType("particle"); // and may run while it runs
        r->editParticle().emissionNumber = 50;
        r->duration = 0.5f;
        r->editParticle().life = 2;
        r->editParticle().startSize = 12;
        r->editParticle().endSize = 4;
        r->destScaleX = r->destScaleY = 1;
        return r;
    }

    // The touch is kept in the fixture because the factory only gets a raw pointer to it, and the
    // action may read it in a later frame. Null means that the factory refused the record, and
    // then nothing is run.
    LumekoAction* fireAt(LumekoObject* spawner, ActionProperties* r, Point at) {
        touches.push_back(makeRef<Touch>(int(touches.size()) + 1));
        touches.back()->setTouchStart(at, sameInGL);
        LumekoAction* action = ActionFactory::actionFromObject(spawner, r, touches.back().get());
        if (action) action->run();
        return action;
    }

    // The bursts on the page's root layer, in the order they were added.
    std::vector<LumekoParticleAction*> bursts() const {
        // The pointers are borrowed from the layer. A burst removes itself when it is over, so ask
        // again after playing frames instead of keeping an old list.
        std::vector<LumekoParticleAction*> out;
        for (const auto& child : page->getRootLayer()->getChildren())
            if (auto* emitter = dynamic_cast<LumekoParticleAction*>(child.get())) out.push_back(emitter);
        return out;
    }

    static void expectNear(Point actual, Point expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
        EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
    }

    std::vector<RefPtr<Touch>> touches;
};

} // namespace

// Gives nearly every field its own value, so that two fields swapped while copying would show. The
// gravity and the radius settings are both filled in whichever mode is chosen; the mode only says
// which of them applies.
TEST_F(ParticleActionTest, TheEmitterTakesItsRecordsParameters) {
    ActionProperties* r = particles();
    ParticleEmitterProperties& e = r->editParticle();
    e.particleModeType = 1;
    e.gravityX = 3, e.gravityY = -4;
    e.speed = 200, e.speedVar = 30;
    e.radialAccel = 5, e.radialAccelVar = 6, e.tangentialAccel = 7, e.tangentialAccelVar = 8;
    e.startRadius = 1, e.startRadiusVar = 2, e.endRadius = 43, e.endRadiusVar = 33.71f;
    e.rotatePerSecond = 9, e.rotatePerSecondVar = 10;
    r->angle = 90, e.angleVar = 360, e.lifeVar = 0.5f;
    e.startSpin = 7, e.startSpinVar = 180, e.endSpin = 1, e.endSpinVar = 2;
    e.startSizeVar = 3, e.endSizeVar = 5;
    e.posVarX = 11, e.posVarY = 12;
    e.startColor = Color4F(1, 0.5f, 0.25f, 1);
    e.startColorRVar = 0.1f, e.startColorAVar = 0.2f;
    e.endColor = Color4F(0, 0, 1, 0);
    e.endColorGVar = 0.3f;
    e.particleBlend = true;

    LumekoParticleAction* emitter = LumekoParticleAction::create(r);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getProperties(), r);
    // The 250 equals the rate of 100 a second times the longest life of 2 + 0.5 s.
    EXPECT_EQ(emitter->getTotalParticles(), 250u);
    const ParticleSettings& s = emitter->settings();
    EXPECT_FLOAT_EQ(s.emissionRate, 100) << "50 particles over 0.5 s";
    EXPECT_FLOAT_EQ(s.duration, 0.5f);
    EXPECT_EQ(s.mode, ParticleSettings::Mode::Radius);
    EXPECT_EQ(s.gravityMode.gravity, Point(3, -4));
    EXPECT_EQ(s.gravityMode.speedVar, 30);
    EXPECT_EQ(s.gravityMode.tangentialAccelVar, 8);
    EXPECT_EQ(s.radiusMode.endRadiusVar, 33.71f);
    EXPECT_EQ(s.radiusMode.rotatePerSecondVar, 10);
    EXPECT_EQ(s.angleVar, 360);
    EXPECT_EQ(s.lifeVar, 0.5f);
    EXPECT_EQ(s.startSpinVar, 180);
    EXPECT_EQ(s.endSizeVar, 5);
    EXPECT_EQ(s.posVar, Point(11, 12));
    EXPECT_EQ(s.startColor, Color4F(1, 0.5f, 0.25f, 1));
    // Each channel's variance is a field of its own in the record; those left alone must arrive as
    // 0.
    EXPECT_EQ(s.startColorVar, Color4F(0.1f, 0, 0, 0.2f));
    EXPECT_EQ(s.endColorVar, Color4F(0, 0.3f, 0, 0));
    EXPECT_TRUE(emitter->isBlendAdditive());
    const Size window = Director::getInstance()->getWinSize();
    // An emitter created by itself stands in the middle of the window and has the default picture,
    // as no path was set. Placing it on a target is the work of the builder, tested further down.
    EXPECT_EQ(emitter->getPosition(), Point(window.width / 2, window.height / 2));
    EXPECT_EQ(emitter->getTexture(), ParticleSystem::defaultTexture());

    // The record is read when the emitter is created, so a new emitter is needed to see the
    // changed mode and blending.
    r->editParticle().particleModeType = 0;
    r->editParticle().particleBlend = false;
    emitter = LumekoParticleAction::create(r);
    EXPECT_EQ(emitter->settings().mode, ParticleSettings::Mode::Gravity);
    EXPECT_FALSE(emitter->isBlendAdditive());
    EXPECT_EQ(LumekoParticleAction::create(nullptr), nullptr);
}

TEST_F(ParticleActionTest, AnEmissionRateIsTheCountOverTheDurationAndNoDurationIsAOneFrameBurst) {
    struct Case {
        float count, duration;
        float rate, emitterDuration;
    };
    // A duration that is zero, negative or not a number becomes one frame of 1/60 s, and the rate
    // follows from it: 50 x 60 = 3000. A negative count gives a rate of 0, not a negative one.
    const Case cases[] = {
        {50, 0.5f, 100, 0.5f},     {10, 2, 5, 2}, {50, 0, 3000, 1.0f / 60},
        {50, -1, 3000, 1.0f / 60}, {-5, 1, 0, 1}, {50, std::nanf(""), 3000, 1.0f / 60},
    };
    for (const Case& c : cases) {
        ActionProperties* r = particles();
        r->editParticle().emissionNumber = c.count;
        r->duration = c.duration;
        LumekoParticleAction* emitter = LumekoParticleAction::create(r);
        ASSERT_NE(emitter, nullptr);
        // Dividing the count by a duration of 0 would give infinity, so finiteness is checked
        // separately from the value.
        EXPECT_TRUE(std::isfinite(emitter->settings().emissionRate));
        EXPECT_FLOAT_EQ(emitter->settings().emissionRate, c.rate) << c.count << " over " << c.duration;
        EXPECT_FLOAT_EQ(emitter->settings().duration, c.emitterDuration) << c.count << " over " << c.duration;
    }
}

// At 3000 a second for 1/60 s the whole 50 come out at once, after which the emitter is no longer
// active though its particles still live.
TEST_F(ParticleActionTest, ARecordOfNoDurationBurstsAllItsParticlesInTheFirstFrame) {
    ScriptedSprite* s = addSprite(1, 300, 300);
    ActionProperties* r = particles();
    r->duration = 0;
    ASSERT_NE(fire(s, r), nullptr);
    frames(2);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->getParticleCount(), 50u);
    EXPECT_FALSE(bursts()[0]->isActive());
}

TEST_F(ParticleActionTest, ABurstStandsAtTheTouchCarriedToTheTargetOrAtTheAnchor) {
    // The spawner (40 x 40 at 200, 200) is touched at three quarters across and a quarter up;
    // the target is a picture of 100 x 50 at 600, 400.
    ScriptedSprite* spawner = addSprite(1, 200, 200);
    ScriptedSprite* target = addSprite(2, 600, 400);
    target->getSprite()->setTextureRect(Rect(0, 0, 100, 50));
    // The spawner reaches from 180 to 220 on both axes, so x 210 is three quarters across and y
    // 190 a quarter up. On the target, which starts at (550, 375), the same shares give (625,
    // 387.5).
    const Point touched(210, 190);
    const Point sameOnTarget(550 + 75, 375 + 12.5f);
    // The anchor (0.2, 0.8) lies 0.8 of the height above the lower edge. For bursts the record's y
    // therefore counts upward, unlike the rotation and scale anchors in the factory tests, where 0
    // is the top.
    const Point targetAnchor(550 + 20, 375 + 40);
    const Point spawnerAnchor(180 + 8, 180 + 32);

    struct Case {
        const char* what;
        int targetTag;
        bool byAnchor;
        float spawnerScale;
        Point expected;
    };
    // The last case does pass a touch, but an object acting on itself doesn't use it and falls
    // back to the anchor.
    const Case cases[] = {
        {"at the touch, on the target", 2, false, 1, sameOnTarget},
        {"at the touch of a scaled spawner", 2, false, 0.5f, sameOnTarget},
        {"by anchor", 2, true, 1, targetAnchor},
        {"on itself: no touch point, so the anchor", -1, false, 1, spawnerAnchor},
    };
    for (const Case& c : cases) {
        spawner->node()->setScale(c.spawnerScale);
        ActionProperties* r = particles(c.targetTag);
        r->editParticle().emissionByAnchor = c.byAnchor;
        r->anchor = Point(0.2f, 0.8f);
        // A scaled spawner covers less: the same place on it lies nearer its centre.
        const Point at =
            Point(200 + (touched.x - 200) * c.spawnerScale, 200 + (touched.y - 200) * c.spawnerScale);
        ASSERT_NE(fireAt(spawner, r, at), nullptr) << c.what;
        frames(1);
        ASSERT_FALSE(bursts().empty()) << c.what;
        // Earlier bursts are still alive in later rounds; the newest one is last in the list.
        expectNear(bursts().back()->getPosition(), c.expected, c.what);
    }
}

TEST_F(ParticleActionTest, ATargetThatIsNoPlainPictureStillGetsTheTouchAsAPointOfItsOwn) {
    ScriptedSprite* spawner = addSprite(1, 200, 200);
    ScriptedSprite* animated = addSprite(2, 600, 400);
    // Only the kind is changed. The picture still reaches from 580 to 620 across and from 380 to
    // 420 up, so the expected point can be worked out as for a plain sprite.
    animated->setType(NodeTypeAnimatedSprite);
    ASSERT_NE(fireAt(spawner, particles(2), Point(210, 190)), nullptr);
    frames(1);
    ASSERT_EQ(bursts().size(), 1u);
    // Three quarters across and a quarter up the 40 x 40 picture, not the bare fraction.
    expectNear(bursts()[0]->getPosition(), Point(580 + 30, 380 + 10), "animated target");
}

TEST_F(ParticleActionTest, TheBurstIsScaledByTheDestinationScaleTimesTheObjectsScale) {
    ScriptedSprite* s = addSprite(1, 300, 300);
    struct Case {
        float destX, destY, objectX, objectY;
        float expectedX, expectedY;
    };
    // Each axis is multiplied separately: 3 x 0.25 = 0.75. A destination of 0 stays 0 here,
    // whereas a scale action raises it to a tiny positive value.
    const Case cases[] = {{2, 2, 0.5f, 0.5f, 1, 1}, {2, 3, 0.5f, 0.25f, 1, 0.75f}, {0, 0, 1, 1, 0, 0}};
    for (const Case& c : cases) {
        s->node()->setScaleX(c.objectX);
        s->node()->setScaleY(c.objectY);
        ActionProperties* r = particles();
        r->destScaleX = c.destX;
        r->destScaleY = c.destY;
        ASSERT_NE(fire(s, r), nullptr);
        frames(1);
        EXPECT_FLOAT_EQ(bursts().back()->getScaleX(), c.expectedX);
        EXPECT_FLOAT_EQ(bursts().back()->getScaleY(), c.expectedY);
    }
}

TEST_F(ParticleActionTest, TwoQuickTouchesGiveTwoBurstsThatPlayTogether) {
    ScriptedSprite* spawner = addSprite(1, 200, 200);
    addSprite(2, 600, 400);
    ActionProperties* r = particles(2);
    // The two touches lie a quarter and three quarters along both axes, so the bursts must stand
    // apart on the target.
    ASSERT_NE(fireAt(spawner, r, Point(190, 190)), nullptr);
    frames(3);
    ASSERT_NE(fireAt(spawner, r, Point(210, 210)), nullptr) << "a running particle record may run again";
    frames(3);
    ASSERT_EQ(bursts().size(), 2u);
    EXPECT_NE(bursts()[0]->getPosition(), bursts()[1]->getPosition());
    // The first emitter has been running three frames longer. Particles live for 2 s, so none has
    // died yet and the larger count belongs to the older burst.
    EXPECT_GT(bursts()[0]->getParticleCount(), bursts()[1]->getParticleCount()) << "the first started first";
    EXPECT_GT(bursts()[1]->getParticleCount(), 0u);
}

// Having a parent tag is enough to refuse the record, with or without a touch. The answer is null,
// so no action runs at all.
TEST_F(ParticleActionTest, AParticleActionOnAChildObjectDoesNothing) {
    addSprite(1, 200, 200);
    ScriptedSprite* child = addSprite(2, 220, 220);
    child->setParentTag(1);
    EXPECT_EQ(fire(child, particles()), nullptr);
    EXPECT_EQ(fireAt(child, particles(), Point(220, 220)), nullptr);
    frames(2);
    EXPECT_TRUE(bursts().empty());
}

// Unlike the child object above, these do get an action. It makes no burst, but it still ends and
// moves the object on to its next state, so a chain of actions doesn't stall.
TEST_F(ParticleActionTest, VideosAndObjectsOfNoKindMakeNoBurstButTheActionStillEnds) {
    for (int type : {int(NodeTypeVideo), int(NodeTypeUnrecognised)}) {
        ScriptedSprite* s = addSprite(10 + type, 300, 300);
        s->setType(type);
        ActionProperties* r = particles();
        r->nextState = 3;
        ASSERT_NE(fire(s, r), nullptr);
        frames(2);
        EXPECT_TRUE(bursts().empty()) << type;
        EXPECT_EQ(s->state(), 3) << "the chain goes on";
    }
}

TEST_F(ParticleActionTest, TheBurstWaitsForTheDelayAndAStoppedActionLetsGoOfItsObject) {
    ScriptedSprite* s = addSprite(1, 300, 300);
    ActionProperties* r = particles();
    r->delay = 0.5f;
    frames(1); // the pool lets go of the new sprite
    // The count is a baseline, taken only after the frame above has settled it; read earlier it
    // would be too high and the comparison after the stop would fail.
    const uint32_t held = s->getReferenceCount();
    ASSERT_NE(fire(s, r), nullptr);
    frames(10);
    EXPECT_TRUE(bursts().empty()) << "not before the delay";
    EXPECT_GT(s->getReferenceCount(), held) << "the pending burst holds its object";
    // Stopping has to cancel the waiting burst and give back the reference it took. The count must
    // return to exactly the baseline, which a burst forgotten in the queue would prevent.
    s->stopAllActions();
    frames(40);
    EXPECT_TRUE(bursts().empty()) << "stopped before it burst";
    EXPECT_EQ(s->getReferenceCount(), held) << "and nothing of it is left holding the object";

    // The same record is fired again to show that a stopped action doesn't leave it blocked.
    ASSERT_NE(fire(s, r), nullptr);
    play(0.5f);
    EXPECT_EQ(bursts().size(), 1u) << "after the delay";
}

TEST_F(ParticleActionTest, ABurstGoesAboveThePageAndAwayWhenItsParticlesHaveDied) {
    ScriptedSprite* s = addSprite(1, 300, 300);
    ActionProperties* r = particles();
    // Emission takes 0.5 s and each particle lives another 0.5 s, so the burst is over about 1 s
    // after it began. The checks fall on either side of that moment.
    r->editParticle().life = 0.5f;
    ASSERT_NE(fire(s, r), nullptr);
    frames(2);
    ASSERT_EQ(bursts().size(), 1u);
    // Borrowed from the layer and so not used again below, where the burst is expected to go away.
    LumekoParticleAction* emitter = bursts()[0];
    EXPECT_EQ(emitter->getZOrder(), ParticleActionBuilder::kBurstZOrder);
    for (engine::Layer* layer : page->getLayers())
        EXPECT_LT(layer->getZOrder(), emitter->getZOrder());
    play(0.5f);
    EXPECT_EQ(bursts().size(), 1u) << "its last particles still live";
    play(0.6f);
    EXPECT_TRUE(bursts().empty());
}

TEST_F(ParticleActionTest, TheBurstDrawsTheRecordsPictureABuiltInOneForThePuzzlesRecords) {
    const std::string folder = std::string(LUMEKO_SOURCE_DIR) + "/tests/books/pictures/";
    FileUtils* files = FileUtils::getInstance();
    // The resource directory is shared by the whole process, so it is kept here and put back at
    // the end.
    const std::string before = files->getResourceDirectory();
    files->setResourceDirectory(folder);
    ScriptedSprite* s = addSprite(1, 300, 300);
    struct Case {
        std::string path;
        bool puzzle;
        Texture2D* expected;
    };
    // Fetched in advance so that the cases can compare texture pointers: the burst has to use this
    // very texture and not a copy of it.
    Texture2D* star = LumekoPuzzleUtils::getParticleSpriteTextureWithFilePath("Particle/star.png");
    const Case cases[] = {
        {"dot.png", false, nullptr},          // filled in below: the book's own picture
        {folder + "dot.png", false, nullptr}, // the full path the reader makes of it
        {"Particle/star.png", true, star},
        {"Particle/star.png", false, ParticleSystem::defaultTexture()}, // a book has no such picture
        {"missing.png", false, ParticleSystem::defaultTexture()},
        {"dot.png", true, ParticleSystem::defaultTexture()}, // the puzzle names built-in pictures only
        {"", false, ParticleSystem::defaultTexture()},
    };
    for (const Case& c : cases) {
        ActionProperties* r = particles();
        r->editParticle().particleImagePath = c.path.c_str();
        // The flag decides where a path is looked up. With it the star path finds the built-in
        // picture; without it the same path is sought among the book's own files and ends in the
        // default picture.
        r->targetInGroup = c.puzzle;
        ASSERT_NE(fire(s, r), nullptr);
        frames(1);
        // The book's picture is looked up only after the burst has loaded it. The short and the
        // full path must both lead to the one cache entry under the full path.
        Texture2D* expected =
            c.expected ? c.expected : TextureCache::getInstance()->textureForKey(folder + "dot.png");
        ASSERT_NE(expected, nullptr) << c.path;
        EXPECT_EQ(bursts().back()->getTexture(), expected) << c.path << (c.puzzle ? " (puzzle)" : "");
    }
    files->setResourceDirectory(before);
}

// Calling the builder directly needs no action and no frame: the emitter is on the root layer when
// the call returns. The touch at (10, 10) is ignored because the record asks for the anchor, and
// (1, 1) on a 40 x 40 sprite at 300 is the corner at 320.
TEST_F(ParticleActionTest, CodeCanBurstAtOnceAtAnObjectsAnchor) {
    ScriptedSprite* s = addSprite(1, 300, 300);
    ActionProperties* r = particles();
    r->editParticle().emissionByAnchor = true;
    r->anchor = Point(1, 1);
    const Point touch(10, 10);
    LumekoParticleAction* emitter = ParticleActionBuilder::burst(s, r, &touch);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getParent(), page->getRootLayer());
    expectNear(emitter->getPosition(), Point(320, 320), "the top-right corner");
    EXPECT_EQ(ParticleActionBuilder::burst(nullptr, r, nullptr), nullptr);
    // A sprite that was never added to a page has no root layer to burst on, so the builder
    // answers null, as it does for no object at all.
    RefPtr<ScriptedSprite> offPage(ScriptedSprite::create(5, 10, 10));
    EXPECT_EQ(ParticleActionBuilder::burst(offPage.get(), r, nullptr), nullptr);
}
