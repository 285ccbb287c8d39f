/*
 * Checks the arithmetic of the jump, move, rotate and scale actions on one node. Some tests feed
 * progress values straight to update, which gives exact control of the moment looked at; others
 * run actions through the engine scheduler in frames of 0.1 s, so that several act together. Most
 * expectations rest on one idea: motions add their change to what the node already has, so they
 * can overlap, while scaling aims at an absolute value.
 */
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "player/actions/LumekoJump.h"
#include "player/actions/LumekoMove.h"
#include "player/actions/LumekoRotate.h"
#include "player/actions/LumekoScale.h"
#include "player/document/ActionProperties.h"
#include "player/objects/LumekoSprite.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// A sprite object on a running node of its own; motions run through the engine scheduler.
class MotionTest : public ::testing::Test {
  protected:
    // The engine context is reset first so that no scheduler state carries over from an earlier
    // test. The node has to be entered before actions run on it through the scheduler.
    void SetUp() override {
        EngineContext::reset();
        object = RefPtr<LumekoSprite>::adopt(new LumekoSprite());
        Sprite* sprite = Sprite::create();
        sprite->setTextureRect(Rect(0, 0, 40, 40));
        object->setNode(sprite);
        node = sprite;
        node->onEnter();
    }
    void TearDown() override {
        // Actions go first, while the object and node that they work on are still held by the
        // fixture.
        node->stopAllActions();
        node->onExit();
        object = nullptr;
        node = nullptr;
    }
    // Whole frames of `seconds`, each exactly 0.1 s long.
    void advance(float seconds) {
        // Rounded and not cut off, because a float quotient such as 0.6 / 0.1 may fall just below
        // the whole number and lose a frame.
        const int n = int(std::lround(seconds / kStep));
        for (int i = 0; i < n; ++i)
            EngineContext::scheduler()->update(kStep);
    }
    // The frame that starts new actions (their progress 0), then `seconds`.
    void play(float seconds) {
        // Without this extra frame each check would come one step early: play(0.5) makes six
        // updates, and five of them move the action on.
        EngineContext::scheduler()->update(kStep);
        advance(seconds);
    }
    // Steps an action by hand through the given progress values.
    static void drive(ActionInterval* action, Node* target, std::initializer_list<float> ts) {
        action->startWithTarget(target);
        for (float t : ts)
            action->update(t);
    }

    static constexpr float kStep = 0.1f;
    RefPtr<LumekoSprite> object;
    RefPtr<Node> node;
};

// The jump goes to the place where it starts, so only the lift is left: 20 + 100 at half time. The
// object records the same lift, which lets other code take it away from the node's position.
TEST_F(MotionTest, JumpPeaksAtHalfTimeAndKeepsTheLiftInTheObject) {
    node->setPosition(Point(10, 20));
    LumekoJump* jump = LumekoJump::createJumpTo(1, 10, 20, 100, object.get());
    jump->startWithTarget(node.get());
    jump->update(0);
    jump->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 120);
    EXPECT_FLOAT_EQ(object->getJumpOffsetY(), 100);
    jump->update(1);
    EXPECT_FLOAT_EQ(node->getPositionY(), 20);
    EXPECT_FLOAT_EQ(object->getJumpOffsetY(), 0);
    EXPECT_FLOAT_EQ(jump->lastTime, 0);
}

// The way is (60, -30) from the origin. Started from (5, 5) it ends at (65, -25), not at the point
// named.
TEST_F(MotionTest, JumpToLandsOnThePointMeasuredWhenCreated) {
    node->setPosition(Point(0, 0));
    RefPtr<LumekoJump> jump = LumekoJump::createJumpTo(1, 60, -30, 40, object.get());
    node->setPosition(Point(5, 5)); // moved after creation: the displacement stays as measured
    drive(jump.get(), node.get(), {0, 0.25f, 0.5f, 0.75f, 1});
    EXPECT_NEAR(node->getPositionX(), 65, 1e-4);
    EXPECT_NEAR(node->getPositionY(), -25, 1e-4);
}

TEST_F(MotionTest, JumpInPlaceFromARecordTurnsRepeatZeroIntoOne) {
    ActionProperties record;
    record.duration = 2;
    record.jumpHeight = 30;
    record.repeat = 0;
    RefPtr<LumekoJump> jump = LumekoJump::actionWithProperties(&record, object.get());
    EXPECT_EQ(record.repeat, 1);
    EXPECT_FLOAT_EQ(jump->getDuration(), 2);
    EXPECT_FLOAT_EQ(jump->height, 30);
    EXPECT_FLOAT_EQ(jump->deltaX, 0);
    EXPECT_FLOAT_EQ(jump->deltaY, 0);
}

// The jump targets the node's own position and so adds only height. Halfway that gives x = 100 +
// 50 from the move and y = 100 + 50 from the lift.
TEST_F(MotionTest, MoveAndJumpAtOnceAddUp) {
    node->setPosition(Point(100, 100));
    node->runAction(LumekoMove::create(1, Point(100, 0)));
    node->runAction(LumekoJump::createJumpTo(1, 100, 100, 50, object.get()));
    play(0.5f);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 150, 1e-3);
    advance(0.6f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 200);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
    EXPECT_NEAR(object->getJumpOffsetY(), 0, 1e-3);
}

// The shorter move ends at 0.5 s and must not pull the longer one back to a position that it
// remembered.
TEST_F(MotionTest, TwoMovesAtOnceAddUp) {
    node->setPosition(Point(0, 0));
    node->runAction(LumekoMove::create(1, Point(100, 0)));
    node->runAction(LumekoMove::create(0.5f, Point(0, -40)));
    play(1.1f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_FLOAT_EQ(node->getPositionY(), -40);
}

// The resting position is rounded, with halves going away from zero: 10.5 gives 11 and -10.5 gives
// -11. In the last case 0.25 + 3 = 3.25 rests on 3, so it is the sum that is rounded and not the
// way.
TEST_F(MotionTest, FinishedMoveRestsOnWholePoints) {
    struct Case {
        float from, by, expected;
    };
    for (const Case& c : {Case{0, 10.4f, 10}, Case{0, 10.5f, 11}, Case{0, -10.5f, -11}, Case{0.25f, 3, 3}}) {
        node->setPosition(Point(c.from, 0));
        RefPtr<LumekoMove> move = LumekoMove::create(1, Point(c.by, 0));
        drive(move.get(), node.get(), {0, 0.5f, 1});
        EXPECT_FLOAT_EQ(node->getPositionX(), c.expected) << c.from << " by " << c.by;
    }
}

TEST_F(MotionTest, RepeatedMoveReplaysTheSameStretch) {
    node->setPosition(Point(0, 0));
    node->runAction(Repeat::create(LumekoMove::create(1, Point(100, 0)), 2));
    play(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    // The second round steps back to the start and travels the same 100 points again.
    advance(1.0f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    advance(0.6f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

// The 10 degrees added from outside survive: 90 + 10 = 100. Repeated forever, the turns add up
// instead of starting over as a move does, so three rounds give 270.
TEST_F(MotionTest, RotationAddsToTurnsMadeMeanwhileAndKeepsSpinningForever) {
    RefPtr<LumekoRotate> rotate = LumekoRotate::create(1, 90, object.get());
    rotate->startWithTarget(node.get());
    rotate->update(0);
    rotate->update(0.5f);
    node->setRotation(node->getRotation() + 10); // another motion turns the node meanwhile
    rotate->update(1);
    EXPECT_FLOAT_EQ(node->getRotationX(), 100);
    EXPECT_FLOAT_EQ(node->getRotationY(), 100);

    node->setRotation(0);
    node->runAction(RepeatForever::create(LumekoRotate::create(1, 90, object.get())));
    play(3.0f);
    EXPECT_NEAR(node->getRotation(), 270, 1e-2);
}

// Halfway from 0.5 to 1 is 0.75, so the target is absolute. The -1 asked for on the y axis ends as
// 1. Created directly, the action leaves its object field null.
TEST_F(MotionTest, ScaleIsAbsoluteAndPositive) {
    node->setScale(0.5f);
    RefPtr<LumekoScale> scale = LumekoScale::create(1, 1, -1, object.get());
    EXPECT_EQ(scale->object, nullptr);
    drive(scale.get(), node.get(), {0, 0.5f});
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.75f);
    scale->update(1);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
}

// From scale 2 the flipped axis passes 0 at half time and ends at -2, while the other axis keeps
// its 2.
TEST_F(MotionTest, FlipNarrowsToALineAndWidensMirrored) {
    node->setScale(2);
    RefPtr<LumekoScale> flip = LumekoScale::createFlip(1, true, object.get());
    drive(flip.get(), node.get(), {0, 0.5f});
    EXPECT_NEAR(node->getScaleX(), 0, 1e-5);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2);
    flip->update(1);
    EXPECT_NEAR(node->getScaleX(), -2, 1e-5);
    EXPECT_NEAR(node->getFlipPhaseX(), 3, 1e-5);
    EXPECT_FLOAT_EQ(node->getFlipPhaseY(), 1);
}

// The second flip starts from -1.5 and must come back to 1.5, so a flip reverses the present sign
// and doesn't aim at a fixed mirrored value. Playing 0.6 s covers the 0.5 s duration.
TEST_F(MotionTest, TwoFlipsOfOneDirectionRestoreThePicture) {
    for (bool horizontal : {true, false}) {
        node->setScale(1.5f);
        for (int i = 0; i < 2; ++i) {
            node->runAction(LumekoScale::createFlip(0.5f, horizontal, object.get()));
            play(0.6f);
            const float mirrored = horizontal ? node->getScaleX() : node->getScaleY();
            EXPECT_NEAR(mirrored, i == 0 ? -1.5f : 1.5f, 1e-4)
                << "horizontal " << horizontal << " flip " << i;
        }
        EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-4);
        EXPECT_NEAR(node->getScaleY(), 1.5f, 1e-4);
    }
}

// A node already mirrored left to right becomes upright in x and mirrored in y: (-1, 1) ends at
// (1, -1), never mirrored both ways.
TEST_F(MotionTest, VerticalFlipUndoesAHorizontalMirror) {
    node->setScaleX(-1);
    node->setScaleY(1);
    RefPtr<LumekoScale> flip = LumekoScale::createFlip(1, false, object.get());
    drive(flip.get(), node.get(), {0, 0.5f, 1});
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_NEAR(node->getScaleY(), -1, 1e-5);
}

} // namespace
