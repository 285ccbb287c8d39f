/*
 * Checks what actions do to a node's position, rotation, scale, opacity, skew and visibility. Each
 * test sets a starting state, runs actions in frames of 0.25 s and compares the node halfway and
 * at the end. An action of 1 s is halfway after three frames and done after five, because the
 * first frame is its t = 0. Later steps of a test often start from what the earlier ones left, so
 * their order matters.
 */
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/SkewBy.h"
#include "engine/actions/SkewTo.h"
#include "engine/actions/ToggleVisibility.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Puts a fresh node on stage for each test; an action on a node that has not entered would stay
// paused.
class MotionActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineContext::reset();
        node = makeRef<Node>();
        node->onEnter();
    }
    // Running actions and their node hold each other until the node is cleaned up, as a scene
    // does when it goes.
    void TearDown() override { node->cleanup(); }
    // Runs frames of 0.25 s; the first frame of an action is its t = 0.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            EngineContext::scheduler()->update(0.25f);
    }
    RefPtr<Node> node;
};

// Both actions write the position, so each must add its own change to what is there. Halfway the
// move has added 50 to x and the jump, at its top, 50 to y: (10 + 50, 20 + 50).
TEST_F(MotionActionTest, MovesAndJumpsStackOnOneNode) {
    node->setPosition(10, 20);
    node->runAction(MoveBy::create(1, {100, 0}));
    node->runAction(JumpBy::create(1, {0, 0}, 50, 1));
    frames(3); // t = 0.5
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_FLOAT_EQ(node->getPositionY(), 70);
    frames(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 110);
    EXPECT_FLOAT_EQ(node->getPositionY(), 20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(MotionActionTest, ToActionsTakeTheirDeltaWhenTheyStart) {
    node->setPosition(100, 100);
    auto* moveTo = MoveTo::create(1, {0, 50});
    RefPtr<Action> keep(moveTo);
    // The way to go is measured from here, -200 in x. A delta taken at creation would be -100 and
    // leave the node at x = 100.
    node->setPosition(200, 100); // before the action starts
    node->runAction(moveTo);
    frames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50);

    // Starts from (0, 50), where the move ended. A quarter of the way x is 40 / 4 = 10 and the hop
    // adds its full height of 30 to y.
    node->runAction(JumpTo::create(1, {40, 50}, 30, 2));
    frames(2); // t = 0.25: top of the first of two hops
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 80);
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50);
}

TEST_F(MotionActionTest, RotationsBothWaysAndForever) {
    struct Case {
        float start, end, mid; // RotateTo from start to end, angle at t = 0.5
    };
    // RotateTo takes the short way round: 350 to 10 is +20 through 360, and -90 to 100 is -170,
    // not +190. Full turns in the start angle are dropped first, so 720 counts as 0 and the middle
    // is 22.5.
    for (const Case& k : {Case{350, 10, 360}, Case{10, 350, 0}, Case{-90, 100, -175}, Case{720, 45, 22.5f}}) {
        node->setRotation(k.start);
        node->runAction(RotateTo::create(1, k.end));
        frames(3);
        EXPECT_FLOAT_EQ(node->getRotation(), k.mid) << k.start << " -> " << k.end;
        frames(2);
        // The final angle may differ from the target by whole turns, such as -260 for 100. Adding
        // 720 keeps fmod's argument positive, as its result takes the sign of that argument.
        EXPECT_FLOAT_EQ(std::fmod(node->getRotation() + 720, 360), std::fmod(k.end + 720, 360));
    }
    node->setRotation(0);
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    frames(1 + 8); // two seconds
    EXPECT_FLOAT_EQ(node->getRotation(), 180);
    // A plain rotation turns both axes alike.
    EXPECT_FLOAT_EQ(node->getRotationY(), 180);
}

TEST_F(MotionActionTest, ScalesToAndBy) {
    node->setScale(0.5f);
    node->runAction(ScaleBy::create(1, 2));
    frames(5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    // Going from 1 to -1 takes the y scale through 0 at the halfway point, which mirrors the node
    // without a jump.
    node->runAction(ScaleTo::create(1, 3, -1));
    frames(3);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0);
    frames(2);
    EXPECT_FLOAT_EQ(node->getScaleY(), -1);
    // A repeated scale-by multiplies each time.
    node->setScale(1);
    // Each repetition starts from the scale the last one left: 1, 2, 4, 8. Three times 0.5 s is
    // six frames, plus the one for t = 0.
    node->runAction(Repeat::create(ScaleBy::create(0.5f, 2), 3));
    frames(7);
    EXPECT_FLOAT_EQ(node->getScaleX(), 8);
}

TEST_F(MotionActionTest, FadesAndSkews) {
    node->setOpacity(200);
    node->runAction(FadeTo::create(1, 100));
    frames(3);
    EXPECT_EQ(node->getOpacity(), 150);
    frames(2);
    EXPECT_EQ(node->getOpacity(), 100);
    node->runAction(FadeOut::create(0.5f));
    frames(3);
    EXPECT_EQ(node->getOpacity(), 0);
    node->runAction(FadeIn::create(0.5f));
    frames(2);
    // Half of 255 is 127.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(node->getOpacity(), 127);
    frames(1);
    EXPECT_EQ(node->getOpacity(), 255);

    node->runAction(SkewTo::create(1, 30, -20));
    frames(5);
    EXPECT_FLOAT_EQ(node->getSkewX(), 30);
    EXPECT_FLOAT_EQ(node->getSkewY(), -20);
    node->runAction(SkewBy::create(1, 200, 10));
    frames(5);
    // Skew angles simply add up, 30 + 200, and are not wrapped or limited.
    EXPECT_FLOAT_EQ(node->getSkewX(), 230);
    EXPECT_FLOAT_EQ(node->getSkewY(), -10);
}

TEST_F(MotionActionTest, InstantActionsInASequence) {
    // None of the five has a length, so a single frame runs them all in order: hidden, shown,
    // hidden, placed, shown.
    node->runAction(Sequence::create({Hide::create(), ToggleVisibility::create(), ToggleVisibility::create(),
                                      Place::create({7, 8}), Show::create()}));
    frames(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Point(7, 8));
    node->runAction(Hide::create());
    frames(1);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(MotionActionTest, ReversesUndo) {
    node->setPosition(5, 5);
    auto* there = MoveBy::create(0.5f, {20, -10});
    // The reverse moves by (-20, 10) after the first half has reached (25, -5). Together they last
    // 1 s, so the six frames include one to spare.
    node->runAction(Sequence::create({there, there->reverse()}));
    frames(6);
    EXPECT_EQ(node->getPosition(), Point(5, 5));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

} // namespace
