/*
 * Checks how fired action records are accepted, timed, repeated, stopped and chained. A test
 * builds records, fires them directly or through a trigger, and advances simulated time; it then
 * compares the node, the object's state and the trace of "action" and "state" events. A null
 * result from a firing means that no action was created, and the trace can tell why. Chains rest
 * on one rule seen throughout: when an action ends, its next state goes to the target, whose own
 * records for that state may then fire. The trace grows through a test, so loops that count events
 * clear it first.
 */
#include "ActionTestSupport.h"

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "player/actions/ActionFactory.h"
#include "player/actions/LumekoAction.h"
#include "player/book/Book.h"
#include "player/document/NodeProperties.h"
#include "player/objects/LumekoSensor.h"
#include "player/objects/NodeFactory.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class RunnerTest : public ActionTest {
  protected:
    // Counts since the trace was last cleared, for all objects together and not for one sprite.
    int count(const std::string& name, const std::string& phase) const {
        int n = 0;
        for (const auto& e : trace)
            n += e.name == name && e.phase == phase;
        return n;
    }
    // The "action" events of one phase, as (target, type) pairs in order.
    std::vector<std::pair<long long, long long>> actions(const std::string& phase) const {
        std::vector<std::pair<long long, long long>> out;
        for (const auto& e : events("action"))
            if (e.phase == phase) out.emplace_back(e.target, e.type);
        return out;
    }
};

// Policies 0 and 3 refuse the second firing. Policies 1 and 2 hand back an action that never
// starts, and 4 and 5 drop the first run and begin again.
TEST_F(RunnerTest, StartPoliciesForASecondFiringWhileTheFirstRuns) {
    struct Case {
        int willDoType;
        bool secondCreated;
        bool secondStarted;
    };
    const Case cases[] = {
        {0, false, false}, {1, true, false}, {2, true, false},
        {3, false, false}, {4, true, true},  {5, true, true},
    };
    for (const Case& c : cases) {
        trace.clear();
        // A new sprite for each policy keeps one case from making the next one's target busy.
        ScriptedSprite* sprite = addSprite(10 + c.willDoType);
        ActionProperties* wait = record(ActionTypeWait);
        wait->delay = 1;
        wait->willDoType = c.willDoType;
        ASSERT_NE(fire(sprite, wait), nullptr);
        play(0.5f);
        EXPECT_EQ(fire(sprite, wait) != nullptr, c.secondCreated) << "policy " << c.willDoType;
        // The first firing always accounts for one start event.
        EXPECT_EQ(count("action", "start"), c.secondStarted ? 2 : 1) << "policy " << c.willDoType;
        // A restarted wait ends a whole second after the second firing, the first one never.
        play(0.55f);
        EXPECT_EQ(count("action", "end"), c.secondStarted ? 0 : 1) << "policy " << c.willDoType;
        // About 1.55 s after the first firing. A restarted wait began at 0.5 s and has now ended;
        // for policies 1 and 2 the count must still be 1, and the idle sprite shows that the
        // second action was not queued.
        play(0.5f);
        EXPECT_EQ(count("action", "end"), 1) << "policy " << c.willDoType;
        EXPECT_FALSE(wait->isRunning);
        EXPECT_FALSE(sprite->hasActiveActions());
    }
}

TEST_F(RunnerTest, BusyTargetRefusesOnlyTheBusyPolicy) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* spin = record(ActionTypeRotateBy);
    spin->angle = 90;
    ActionProperties* wait = record(ActionTypeWait);
    // Policy 3 looks at the target and not at the record: this wait has never run, but the sprite
    // is still turning.
    wait->willDoType = 3;
    ASSERT_NE(fire(sprite, spin), nullptr);
    EXPECT_EQ(fire(sprite, wait), nullptr);
    ASSERT_FALSE(events("action").empty());
    EXPECT_EQ(events("action").back().reason, "target busy");
    // Once the spin is over, the same record is accepted.
    play(1.05f);
    EXPECT_NE(fire(sprite, wait), nullptr);
}

TEST_F(RunnerTest, StopAllPolicyStopsEveryActionOfTheTarget) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* spin = record(ActionTypeRotateBy);
    spin->angle = 90;
    ActionProperties* fade = record(ActionTypeFade);
    fade->opacityTo = 0;
    fade->willDoType = 4;
    fire(sprite, spin);
    play(0.5f);
    // Noted before the fade stops the spin. One more frame of turning would add 1.5 degrees, so
    // the exact comparison below would catch it.
    const float rotation = sprite->node()->getRotation();
    fire(sprite, fade);
    // Checked before any frame is played, so the stop must happen within the firing itself.
    EXPECT_FALSE(spin->isRunning);
    play(1.05f);
    EXPECT_FLOAT_EQ(sprite->node()->getRotation(), rotation);
    EXPECT_EQ(sprite->node()->getOpacity(), 0);
}

TEST_F(RunnerTest, RepeatForeverNeverEndsAndNeverChangesTheState) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* spin = record(ActionTypeRotateBy);
    spin->angle = 90;
    // A repeat of -1 runs without end, so the next state set below is never reached.
    spin->repeat = -1;
    spin->nextState = 2;
    ASSERT_NE(fire(sprite, spin), nullptr);
    play(3.0f);
    EXPECT_NEAR(sprite->node()->getRotation(), 270, 1);
    EXPECT_EQ(sprite->state(), 1);
    EXPECT_EQ(count("action", "end"), 0);
    EXPECT_TRUE(spin->isRunning);
}

TEST_F(RunnerTest, RepeatedActionChangesTheStateOnceAtTheVeryEnd) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* spin = record(ActionTypeRotateBy);
    spin->angle = 90;
    spin->repeat = 3;
    spin->nextState = 2;
    fire(sprite, spin);
    // Two and a half turns of 90 degrees make 225. Two rounds are complete by now, yet the state
    // must not have changed.
    play(2.5f);
    EXPECT_NEAR(sprite->node()->getRotation(), 225, 1);
    EXPECT_EQ(sprite->state(), 1);
    play(0.55f);
    EXPECT_NEAR(sprite->node()->getRotation(), 270, 1e-3);
    EXPECT_EQ(sprite->state(), 2);
    EXPECT_EQ(events("state").size(), 1u);
}

TEST_F(RunnerTest, BrokenRecordsDoNothingAndSayWhy) {
    struct Case {
        const char* name;
        int targetTag;
        float duration;
        int repeat;
        const char* reason;
    };
    // A target tag of -1 means the firing object itself, so only the first row lacks a target.
    // Every row differs from a valid record in one field.
    const Case cases[] = {
        {"missing target", 77, 1, 1, "no such target"},
        {"repeat 0", -1, 1, 0, "repeat 0"},
        {"repeat below -1", -1, 1, -3, "negative repeat"},
    };
    ScriptedSprite* sprite = addSprite(1);
    for (const Case& c : cases) {
        trace.clear();
        ActionProperties* spin = record(ActionTypeRotateBy, 0, c.targetTag);
        spin->angle = 45;
        spin->duration = c.duration;
        spin->repeat = c.repeat;
        EXPECT_EQ(fire(sprite, spin), nullptr) << c.name;
        // Asserted rather than expected, because the next lines index the first event.
        ASSERT_EQ(events("action").size(), 1u) << c.name;
        EXPECT_EQ(events("action")[0].phase, "refused") << c.name;
        EXPECT_EQ(events("action")[0].reason, c.reason) << c.name;
        EXPECT_FALSE(spin->isRunning) << c.name;
    }
    EXPECT_GE(host.count("printDebugLog"), 2);
    // Playing on would expose an action that had been started in spite of the null result.
    play(1.05f);
    EXPECT_FLOAT_EQ(sprite->node()->getRotation(), 0);
}

// Touching the first object turns the second, which enters state 2. That fires the second object's
// wait on the third, which enters state 3 and fades itself.
TEST_F(RunnerTest, ChainRunsThroughStatesAcrossObjects) {
    ScriptedSprite* a = addSprite(1);
    ScriptedSprite* b = addSprite(2);
    ScriptedSprite* c = addSprite(3);
    // The record belongs to the first object but acts on tag 2, so the next state is given to
    // object 2.
    ActionProperties* first = record(ActionTypeRotateBy, TriggerTouchBegan, 2);
    first->angle = 30;
    first->nextState = 2;
    a->getActions().push_back(first);
    ActionProperties* second = record(ActionTypeWait, TriggerStateChanged, 3);
    second->delay = 0.5f;
    second->localState = 2;
    second->nextState = 3;
    b->getActions().push_back(second);
    ActionProperties* third = record(ActionTypeFade, TriggerStateChanged, -1);
    third->localState = 3;
    third->opacityTo = 0.5f;
    c->getActions().push_back(third);

    EXPECT_TRUE(a->activateActionsWithInfo(TriggerTouchBegan, nullptr));
    play(3);
    using P = std::pair<long long, long long>;
    // Events name the object acted on, not the one holding the record, hence 2, 3, 3.
    EXPECT_EQ(actions("start"),
              (std::vector<P>{{2, ActionTypeRotateBy}, {3, ActionTypeWait}, {3, ActionTypeFade}}));
    EXPECT_EQ(actions("end"),
              (std::vector<P>{{2, ActionTypeRotateBy}, {3, ActionTypeWait}, {3, ActionTypeFade}}));
    EXPECT_EQ(b->state(), 2);
    EXPECT_EQ(c->state(), 3);
    EXPECT_NEAR(b->node()->getRotation(), 30, 1e-3);
    // Half of 255 is 127.5, and the opacity is cut down to a whole number.
    EXPECT_EQ(c->node()->getOpacity(), 127);
    // Each link starts inside the end callback of the one before: in the same frame.
    std::vector<int> startFrames, endFrames;
    for (const auto& e : events("action")) {
        if (e.phase == "start") startFrames.push_back(e.frame);
        if (e.phase == "end") endFrames.push_back(e.frame);
    }
    // The lists run in trace order: start 1 is the wait, end 0 the turn that led to it.
    EXPECT_EQ(startFrames[1], endFrames[0]);
    EXPECT_EQ(startFrames[2], endFrames[1]);
    const auto states = events("state");
    // The fade sets no next state, so the chain ends after two changes.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].tag, 2);
    EXPECT_EQ(states[0].from, 1);
    EXPECT_EQ(states[0].to, 2);
    EXPECT_EQ(states[1].tag, 3);
    EXPECT_EQ(states[1].to, 3);
}

TEST_F(RunnerTest, PageObjectsRunTheirOwnChainAndLoopsComeRoundAgain) {
    // A -> state 2 -> B -> state 1 -> A again: a loop through two states on one object.
    LumekoSprite* sprite = addPageSprite(1);
    ActionProperties* a = record(ActionTypeRotateBy, TriggerTouchBegan);
    a->angle = 10;
    a->duration = 0.5f;
    a->nextState = 2;
    // The first record answers only to the touch. This twin answers to the return to state 1 and
    // so closes the loop.
    ActionProperties* again = record(ActionTypeRotateBy, TriggerStateChanged);
    again->localState = 1;
    again->angle = 10;
    again->duration = 0.5f;
    again->nextState = 2;
    ActionProperties* b = record(ActionTypeWait, TriggerStateChanged);
    b->localState = 2;
    b->delay = 0.5f;
    b->nextState = 1;
    sprite->getActions() = {a, again, b};
    EXPECT_TRUE(sprite->activateActionsWithInfo(TriggerTouchBegan, nullptr));
    // Each link lasts half a second and one frame to start: turn, wait, turn, and the second wait.
    play(2.0f);
    EXPECT_NEAR(sprite->node()->getRotation(), 20, 1e-3);
    // The changes so far are 1 to 2, 2 to 1 and 1 to 2, with two turns of 10 degrees between them.
    EXPECT_EQ(events("state").size(), 3u);
    EXPECT_TRUE(b->isRunning);
    EXPECT_EQ(sprite->state(), 2);
    // The second wait ends in this stretch, which makes the fourth change and starts a third turn.
    play(0.1f);
    EXPECT_EQ(sprite->state(), 1);
    EXPECT_TRUE(again->isRunning);
}

// The sprite begins in state 2. A next state of 2 changes nothing but still fires the follow-up; a
// next state of 3 also takes the touches away.
TEST_F(RunnerTest, SameStateStillFiresFollowUpsButKeepsTheTouches) {
    struct Case {
        int nextState;
        bool touchesKept;
    };
    // Dropping touches depends on the book's version: the next test expects version 1.5 to keep
    // them.
    Book::sharedBook()->setVersion(2);
    for (const Case& c : {Case{2, true}, Case{3, false}}) {
        ScriptedSprite* sprite = addSprite(40 + c.nextState);
        sprite->setState(2);
        Touch touch(1);
        sprite->addTouchId(&touch);
        ActionProperties* tap = record(ActionTypeWait);
        tap->nextState = c.nextState;
        ActionProperties* followUp = record(ActionTypeRotateBy, TriggerStateChanged);
        followUp->localState = c.nextState;
        followUp->angle = 10;
        sprite->getActions().push_back(followUp);
        fire(sprite, tap);
        play(0.1f);
        EXPECT_TRUE(followUp->isRunning) << "next state " << c.nextState;
        EXPECT_EQ(sprite->hasTouchId(&touch), c.touchesKept) << "next state " << c.nextState;
        sprite->deleteTouchId(nullptr);
    }
}

TEST_F(RunnerTest, OldBooksKeepTouchesAcrossAStateChange) {
    Book::sharedBook()->setVersion(1.5f);
    ScriptedSprite* sprite = addSprite(1);
    Touch touch(1);
    sprite->addTouchId(&touch);
    ActionProperties* tap = record(ActionTypeWait);
    // A true change, from 1 to 5, which would cost the sprite its touches under version 2.
    tap->nextState = 5;
    fire(sprite, tap);
    play(0.1f);
    EXPECT_EQ(sprite->state(), 5);
    EXPECT_TRUE(sprite->hasTouchId(&touch));
    sprite->deleteTouchId(nullptr);
}

TEST_F(RunnerTest, WaitLastsItsDelayOnceOtherKindsStartAfterIt) {
    ScriptedSprite* sprite = addSprite(1, 100, 100);
    ActionProperties* wait = record(ActionTypeWait);
    // For a wait the delay is the whole length. It must be over by 2.05 s, with no duration added
    // after it.
    wait->delay = 2;
    wait->nextState = 2;
    fire(sprite, wait);
    play(1.9f);
    EXPECT_EQ(sprite->state(), 1);
    play(0.15f);
    EXPECT_EQ(sprite->state(), 2);

    ActionProperties* spin = record(ActionTypeRotateBy);
    spin->delay = 2;
    spin->angle = 90;
    fire(sprite, spin);
    // Kept so that the later check can aim at an exact frame after the firing, however many frames
    // the play in between took.
    const int fired = frameCount;
    // Still within the two-second delay, so the turn has not begun.
    play(1.95f);
    EXPECT_FLOAT_EQ(sprite->node()->getRotation(), 0);
    // 2.5 s after the firing (its first frame counts no time): halfway through the turn.
    frames(fired + 151 - frameCount);
    EXPECT_NEAR(sprite->node()->getRotation(), 45, 1);
}

// The angle to return to is 15, saved when the first waddle starts. The second begins while the
// sprite is tilted and must not take that tilt as the rest. The count tells when the last waddle
// is over and the angle can be put back.
TEST_F(RunnerTest, OverlappingWaddlesRestoreTheRestingAngle) {
    ScriptedSprite* sprite = addSprite(1);
    sprite->node()->setRotation(15);
    ActionProperties* first = record(ActionTypeWaddle);
    first->angle = 20;
    first->count = 2;
    first->duration = 1.5f;
    ActionProperties* second = record(ActionTypeWaddle);
    second->angle = 30;
    second->count = 1;
    second->duration = 0.6f;
    fire(sprite, first);
    play(0.3f);
    EXPECT_NE(sprite->node()->getRotation(), 15);
    fire(sprite, second);
    EXPECT_EQ(sprite->getWaddleNum(), 2);
    // About 0.95 s in: the second waddle ran from 0.3 to 0.9 s, while the first lasts until 1.5 s.
    play(0.65f);
    EXPECT_EQ(sprite->getWaddleNum(), 1);
    EXPECT_TRUE(first->isRunning);
    play(0.6f);
    EXPECT_EQ(sprite->getWaddleNum(), 0);
    EXPECT_FLOAT_EQ(sprite->node()->getRotation(), 15);
}

TEST_F(RunnerTest, RefusedWaddleDoesNotPinTheRestingAngle) {
    // A waddle refused while the object moves must not leave its count behind: otherwise the next
    // waddle, after a turn to 90 degrees, would snap the object back to the angle saved at 0.
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* move = record(ActionTypeMove);
    move->endPosition = Point(500, 300);
    ActionProperties* busyWaddle = record(ActionTypeWaddle);
    busyWaddle->angle = 20;
    busyWaddle->willDoType = 3;
    fire(sprite, move);
    EXPECT_EQ(fire(sprite, busyWaddle), nullptr);
    // Read straight after the refusal, since a count of 1 here would make the next waddle look
    // like an overlapping one.
    EXPECT_EQ(sprite->getWaddleNum(), 0);
    play(1.05f);

    ActionProperties* turn = record(ActionTypeRotateBy);
    turn->angle = 90;
    fire(sprite, turn);
    play(1.05f);
    ActionProperties* waddle = record(ActionTypeWaddle);
    waddle->angle = 20;
    fire(sprite, waddle);
    // Checked before any frame, because a stale resting angle would already show when the waddle
    // starts.
    EXPECT_NEAR(sprite->node()->getRotation(), 90, 1e-3);
    play(1.05f);
    EXPECT_NEAR(sprite->node()->getRotation(), 90, 1e-3);
    EXPECT_EQ(sprite->getWaddleNum(), 0);
}

TEST_F(RunnerTest, BlinkTogglesEvenlyAndEndsVisible) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* blink = record(ActionTypeBlink);
    blink->count = 3;
    blink->duration = 1.2f;
    fire(sprite, blink);
    std::vector<int> changes;
    bool visible = sprite->node()->isVisible();
    // Ninety frames are 1.5 s, enough for the whole 1.2 s blink.
    for (int f = 0; f < 90; ++f) {
        frames(1);
        if (sprite->node()->isVisible() != visible) {
            visible = !visible;
            changes.push_back(f);
        }
    }
    // Three blinks are six toggles, an even number, so the sprite ends as visible as it began.
    ASSERT_EQ(changes.size(), 6u);
    // Six toggles over 1.2 s are 0.2 s apart, or 12 frames. Only the gaps are compared, not the
    // frame of the first toggle.
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i] - changes[i - 1], 12, 1) << "toggle " << i;
    EXPECT_TRUE(sprite->node()->isVisible());
    EXPECT_FALSE(blink->isRunning);
}

TEST_F(RunnerTest, EndMakesTheNodeVisibleAndFlat) {
    ScriptedSprite* sprite = addSprite(1);
    // Both values are set away from normal by hand. The wait itself moves nothing, so only the end
    // of an action can restore them.
    sprite->node()->setVisible(false);
    sprite->node()->setVertexZ(-40);
    ActionProperties* wait = record(ActionTypeWait);
    fire(sprite, wait);
    play(0.05f);
    EXPECT_TRUE(sprite->node()->isVisible());
    EXPECT_FLOAT_EQ(sprite->node()->getVertexZ(), 0);
}

TEST_F(RunnerTest, EaseBendsTheActionButNotItsDelay) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* spin = record(ActionTypeRotateBy);
    spin->angle = 80;
    spin->delay = 1;
    spin->easeType = 1; // ease-in, rate 3
    fire(sprite, spin);
    play(1.5f);
    // Halfway through the turn, 0.5 cubed is 0.125, which gives 10 degrees. If the ease covered
    // the delay too, 1.5 of 2 s would become about 0.84 s and the turn would not have begun. The
    // tolerance allows for about one frame.
    EXPECT_NEAR(sprite->node()->getRotation(), 80 * 0.125f, 1.5f);
}

// A duration below 0 plays as 0, said once in the log: the action ends on its first step,
// applies its next state, and the chain goes on.
TEST_F(RunnerTest, NegativeDurationPlaysAsZeroAndTheChainGoesOn) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* spin = record(ActionTypeRotateBy);
    spin->angle = 45;
    spin->duration = -2;
    spin->nextState = 2;
    ActionProperties* next = record(ActionTypeWait, TriggerStateChanged);
    next->localState = 2;
    next->delay = 0.1f;
    next->nextState = 3;
    sprite->getActions() = {spin, next};
    // Counted as a difference, since the host may have logged before this point.
    const int logsBefore = host.count("printDebugLog");
    ASSERT_NE(fire(sprite, spin), nullptr);
    EXPECT_EQ(host.count("printDebugLog"), logsBefore + 1);
    // The firing writes the 0 back into the record, which is why the second firing below finds
    // nothing to log.
    EXPECT_FLOAT_EQ(spin->duration, 0);
    frames(1);
    EXPECT_FLOAT_EQ(sprite->node()->getRotation(), 45) << "the whole turn at once";
    EXPECT_EQ(sprite->state(), 2);
    play(0.15f);
    EXPECT_EQ(sprite->state(), 3);
    ASSERT_NE(fire(sprite, spin), nullptr);
    EXPECT_EQ(host.count("printDebugLog"), logsBefore + 1) << "said once per record";
}

// Objects that are not sprites (a sensor's zone) take moves, waddles, blinks and flips; the zone
// is placed as written, so a move aims at its end point as written, and the anchor step pivots
// without moving the zone.
TEST_F(RunnerTest, SensorsTakeMovesWaddlesBlinksAndFlips) {
    // This sprite only does the firing; the records below name the sensor's tag as their target.
    ScriptedSprite* sprite = addSprite(1);
    NodeProperties element;
    element.type = NodeTypeSensor;
    element.tag = 70;
    element.location = Point(600, 300);
    element.originSize = Size(200, 100);
    RefPtr<LumekoSensor> sensor(NodeFactory::sensorWithProperties(page.get(), element));
    ASSERT_TRUE(sensor);
    page->addObjectToPage(sensor.get(), -1);
    Node* zone = sensor->node();
    // The zone has to exist and be on stage before actions can be played on it.
    ASSERT_TRUE(zone && zone->isRunning());

    ActionProperties* move = record(ActionTypeMove, 0, 70);
    move->endPosition = Point(100, 50);
    move->duration = 0.2f;
    ASSERT_NE(fire(sprite, move), nullptr);
    play(0.25f);
    EXPECT_EQ(zone->getPosition(), Point(100, 50));

    ActionProperties* waddle = record(ActionTypeWaddle, 0, 70);
    waddle->angle = 20;
    // The record's anchor counts y from the top and the node's from the bottom, so (0, 0) becomes
    // (0, 1).
    waddle->anchor = Point(0, 0);
    waddle->duration = 0.4f;
    ASSERT_NE(fire(sprite, waddle), nullptr);
    EXPECT_EQ(zone->getPosition(), Point(100, 50)) << "the pivot moved, the zone did not";
    EXPECT_EQ(zone->getAnchorPoint(), Point(0, 1));
    // A quarter of the 0.4 s waddle, where the swing to the first side is at its full 20 degrees.
    play(0.1f);
    EXPECT_NEAR(zone->getRotation(), 20, 1.5);
    play(0.35f);
    EXPECT_NEAR(zone->getRotation(), 0, 1e-3);

    ActionProperties* blink = record(ActionTypeBlink, 0, 70);
    // One blink is two toggles: hidden at 0.25 s, visible again by 0.45 s.
    blink->count = 1;
    blink->duration = 0.4f;
    ASSERT_NE(fire(sprite, blink), nullptr);
    play(0.25f);
    EXPECT_FALSE(zone->isVisible());
    play(0.2f);
    EXPECT_TRUE(zone->isVisible());

    ActionProperties* flip = record(ActionTypeFlip, 0, 70);
    flip->flipDirection = 2;
    flip->duration = 0.2f;
    ASSERT_NE(fire(sprite, flip), nullptr);
    play(0.25f);
    // Direction 2 turns the zone upside down: the flip ends with the y scale at -1 and leaves the
    // position alone.
    EXPECT_NEAR(zone->getScaleY(), -1, 1e-4);
    EXPECT_EQ(zone->getPosition(), Point(100, 50));
    EXPECT_FALSE(sensor->hasActiveActions());
}

TEST_F(RunnerTest, PageTargetBuildsNothingForSpriteOnlyKinds) {
    // The sprite fires and the page is the target, through tag -2.
    ScriptedSprite* sprite = addSprite(1);
    for (int type : {ActionTypeMove, ActionTypeWaddle, ActionTypeBlink, ActionTypeFlip}) {
        ActionProperties* r = record(type, 0, -2);
        r->flipDirection = 0;
        // With a count of 1, an empty blink or waddle cannot be the reason for the null result.
        r->count = 1;
        EXPECT_EQ(fire(sprite, r), nullptr) << "type " << type;
    }
    // A wait needs no sprite, so it runs on the page and changes the page's own state.
    ActionProperties* wait = record(ActionTypeWait, 0, -2);
    wait->nextState = 4;
    EXPECT_NE(fire(sprite, wait), nullptr);
    play(0.05f);
    EXPECT_EQ(page->state(), 4);
}

// Two sprites share tag 5, and only one has the owner tag of the firing sprite. A plain search
// finds the loose one, added first; a search within the group must pass it over.
TEST_F(RunnerTest, TargetsAreFoundByTagAndByGroup) {
    ScriptedSprite* loose = addSprite(5);
    ScriptedSprite* grouped = addSprite(5);
    grouped->setOwnerTag(9);
    ScriptedSprite* spawner = addSprite(1);
    spawner->setOwnerTag(9);
    struct Case {
        bool inGroup;
        ScriptedSprite* expected;
    };
    for (const Case& c : {Case{false, loose}, Case{true, grouped}}) {
        ActionProperties* wait = record(ActionTypeWait, 0, 5);
        wait->targetInGroup = c.inGroup;
        LumekoAction* action = fire(spawner, wait);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->getTargetObject(), c.expected) << "in group " << c.inGroup;
    }
    // Tags -1 and -2 name no object's tag: they stand for the firing object and its page.
    ActionProperties* self = record(ActionTypeWait, 0, -1);
    EXPECT_EQ(fire(spawner, self)->getTargetObject(), spawner);
    ActionProperties* onPage = record(ActionTypeWait, 0, -2);
    EXPECT_EQ(fire(spawner, onPage)->getTargetObject(), page.get());
}

} // namespace
