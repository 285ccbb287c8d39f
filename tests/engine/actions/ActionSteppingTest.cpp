/*
 * Checks when actions step and what progress they receive, by driving them with hand-picked frame
 * lengths. A test starts an action on a node, frames() updates the scheduler, and probes record
 * each t along with their starts and stops. An action that has a length gets t = 0 on its first
 * step however long that frame is, so 1 s at 0.25 s a frame takes five frames, not four. Lists of
 * t are compared exactly, which works because their frame lengths are binary fractions such as
 * 0.25. Later tests let callbacks stop, remove or start actions in mid-step and check who keeps
 * nodes alive.
 */
#include "ProbeAction.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/CallFuncND.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/Speed.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ActionSteppingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineContext::reset();
        node = makeRef<Node>();
        // Without this the node counts as off stage and its actions stay paused, so no frame would
        // step them.
        node->onEnter();
    }
    // Running actions and their node hold each other until the node is cleaned up, as a scene
    // does when it goes.
    void TearDown() override { node->cleanup(); }
    // The first of these frames only brings a freshly started action to t = 0; its dt is not
    // counted as progress.
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i)
            EngineContext::scheduler()->update(dt);
    }
    // The caller must hold on to the returned reference if it reads the probe later, because the
    // manager lets go of an action once it has ended.
    RefPtr<ProbeAction> probe(float duration, const std::string& name) {
        return makeRef<ProbeAction>(duration, name, &log);
    }

    RefPtr<Node> node;
    // Probes are handed the address of this log. TearDown drops the node's actions before the
    // fixture's members are destroyed.
    std::vector<std::string> log;
};

TEST_F(ActionSteppingTest, IntervalProgressEndsAtExactlyOneOnce) {
    struct Case {
        float duration, dt;
        int frames;
    };
    // The cases are many small frames, a frame longer than the action, no length at all, and a
    // length that is no multiple of the frame. The last one gets t = 0, 0.35, 0.7 and then 1, cut
    // back from 2.1 / 2. Each case has frames to spare, which would expose a second t = 1.
    for (const Case& k :
         {Case{1.0f, 1.0f / 60, 90}, Case{0.1f, 0.3f, 4}, Case{0.0f, 0.1f, 3}, Case{2.0f, 0.7f, 6}}) {
        auto p = probe(k.duration, "p");
        node->runAction(p.get());
        frames(k.frames, k.dt);
        ASSERT_FALSE(p->ts.empty());
        EXPECT_EQ(p->ts.back(), 1.0f) << "duration " << k.duration;
        EXPECT_EQ(p->countOf(1.0f), 1) << "duration " << k.duration;
        // An action of no length may go straight to 1, so a first value of 0 is required only of
        // the others.
        if (k.duration > 0) {
            EXPECT_EQ(p->ts.front(), 0.0f);
        }
        for (size_t i = 1; i < p->ts.size(); ++i)
            EXPECT_LE(p->ts[i - 1], p->ts[i]);
        EXPECT_EQ(p->stops, 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionSteppingTest, SequenceRunsEveryActionInOrderEvenWithinOneFrame) {
    auto a = probe(0.1f, "a"), b = probe(0.1f, "b"), c = probe(0.1f, "c");
    int calls = 0;
    node->runAction(Sequence::create({a.get(), CallFunc::create([&] {
                                          log.push_back("call");
                                          ++calls;
                                      }),
                                      b.get(), c.get()}));
    // The start gets a frame of its own because a first step ignores its dt; a single 5 s frame
    // would only have reached t = 0.
    frames(1, 0);    // start: a at t = 0
    frames(1, 5.0f); // one long frame passes over everything
    // Only "a" sees t = 0. The actions the long frame passes over are started, given exactly 1 and
    // stopped before the next one begins, and the callback keeps its place between them.
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:0", "a:1", "a:stop", "call", "b:start", "b:1",
                                             "b:stop", "c:start", "c:1", "c:stop"}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionSteppingTest, SequenceHandsOverAtTheBoundary) {
    auto a = probe(1, "a"), b = probe(1, "b");
    node->runAction(Sequence::create({a.get(), b.get()}));
    // The whole sequence lasts 2 s, so each half covers 0.5 of its t. The fifth frame lands on the
    // boundary and does two things in one step: "a" gets 1 and "b" starts at 0.
    frames(5, 0.25f); // t = 0, .125, .25, .375, .5
    EXPECT_EQ(a->ts, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(b->ts, (std::vector<float>{0}));
    frames(4, 0.25f);
    EXPECT_EQ(b->ts, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
}

TEST_F(ActionSteppingTest, SpawnEndsEachActionOnceAtItsOwnEnd) {
    auto longer = probe(1, "long"), shorter = probe(0.5f, "short");
    // A spawn lasts as long as its longest member, here 1 s. The shorter one runs at its own pace:
    // 0.25 s into the spawn it is at 0.25 / 0.5 = 0.5.
    auto* spawn = Spawn::create({longer.get(), shorter.get()});
    EXPECT_EQ(spawn->getDuration(), 1.0f);
    node->runAction(spawn);
    // The shorter action ends in the third frame and must not be given 1 again in the frames that
    // follow.
    frames(6, 0.25f);
    EXPECT_EQ(shorter->ts, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_EQ(longer->ts, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(shorter->stops, 1);
    EXPECT_EQ(longer->stops, 1);
}

TEST_F(ActionSteppingTest, RepeatRestartsTheInnerActionEachTime) {
    auto p = probe(1, "p");
    auto* repeat = Repeat::create(p.get(), 3);
    EXPECT_EQ(repeat->getDuration(), 3.0f);
    node->runAction(repeat);
    frames(1, 0);
    frames(1, 1.5f); // passes the first end: second repetition half done
    EXPECT_EQ(p->starts, 2);
    EXPECT_EQ(p->ts.back(), 0.5f);
    // These frames reach 2.5 s and 3.5 s. The first ends the second repetition and starts the
    // third, the other overshoots the end at 3 s and is cut back to it.
    frames(2, 1.0f);
    EXPECT_EQ(p->starts, 3);
    EXPECT_EQ(p->stops, 3);
    EXPECT_EQ(p->countOf(1.0f), 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Repetitions of no length cannot be told apart by elapsed time, yet all four calls are due in the
// very first step.
TEST_F(ActionSteppingTest, RepeatOfInstantActionsFiresEveryTimeInOneFrame) {
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    frames(1, 0.1f);
    EXPECT_EQ(calls, 4);
}

// Repetitions of a long inner sequence that begin and end within one step are skipped past a
// budget of updates, so one step does bounded work; the repetitions that are played run whole (each
// child started, ended with exactly 1 and stopped), the last one is always played, and the repeat
// ends on time and hands over to what follows. A cheap inner action is never skipped.
TEST_F(ActionSteppingTest, RepeatDoesBoundedWorkInOneStepAndStillEndsOnTime) {
    struct Case {
        const char* name;
        int children;
        float childSeconds;
        // Whether some repetitions are expected to be left out.
        bool skips;
    };
    const Case cases[] = {
        {"long cycles of no length", 2000, 0, true},
        {"long cycles far shorter than a frame", 2000, 1e-7f, true},
        {"one-step cycles of no length", 1, 0, false},
    };
    // Playing all of these with 2000 children would take about 20 million updates. In the second
    // case a cycle lasts 2000 * 1e-7 = 0.0002 s, so some 83 cycles fall into one frame and the
    // whole repeat lasts about 2 s.
    constexpr unsigned kTimes = 9999;
    constexpr float kFrame = 1.0f / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the probes so that their counters can still be read after the repeat has finished;
        // steps has plain pointers to the same objects.
        std::vector<RefPtr<ProbeAction>> probes;
        std::vector<FiniteTimeAction*> steps;
        for (int i = 0; i < c.children; ++i) {
            probes.push_back(makeRef<ProbeAction>(c.childSeconds, "p", nullptr));
            steps.push_back(probes.back().get());
        }
        bool handedOver = false;
        auto* repeat = Repeat::create(Sequence::create(steps), kTimes);
        const float seconds = repeat->getDuration();
        node->runAction(Sequence::create({repeat, CallFunc::create([&] { handedOver = true; })}));
        int frame = 0;
        size_t updatesBefore = 0;
        // The frame limit ends the loop even if the hand-over never comes; the assertion after it
        // then reports that.
        while (!handedOver && frame < 1000) {
            frames(1, kFrame);
            ++frame;
            size_t updates = 0;
            for (const auto& p : probes)
                updates += p->ts.size();
            // The bound is the budget plus two whole inner sequences and two more, which leaves
            // room for a repetition already under way and for the last one. With 2000 children
            // that is 4002 updates above the budget.
            EXPECT_LE(updates - updatesBefore, Repeat::kMostUpdatesPerStep + 2 * steps.size() + 2)
                << "frame " << frame;
            updatesBefore = updates;
        }
        ASSERT_TRUE(handedOver);
        // One frame is added because the first step is t = 0. For the 2 s case this expects about
        // frame 121, give or take one and a half frames for rounding.
        EXPECT_NEAR(frame * kFrame, seconds + kFrame, 1.5f * kFrame) << "ends when its time is up";
        for (const auto& p : probes) {
            EXPECT_EQ(p->starts, p->stops);
            EXPECT_EQ(p->countOf(1.0f), p->starts) << "every played repetition ends with exactly 1";
        }
        // Every repetition that is played starts with the first child, so its starts count the
        // repetitions.
        const int played = probes.front()->starts;
        if (c.skips) {
            EXPECT_LT(played, int(kTimes));
            EXPECT_GE(played, 2) << "at least the first and the last";
        } else {
            EXPECT_EQ(played, int(kTimes));
        }
    }
}

TEST_F(ActionSteppingTest, RepeatForeverKeepsGoingAndCarriesTheOvershoot) {
    auto p = probe(1, "p");
    node->runAction(RepeatForever::create(p.get()));
    frames(1, 0);
    frames(4, 0.75f); // 3 seconds
    EXPECT_EQ(p->countOf(1.0f), 3);
    // At exactly 3 s the third round ends and the fourth starts at 0 within the same step, hence
    // one more start than ends.
    EXPECT_EQ(p->starts, 4);
    // The overshoot of 0.5 s at the first end starts the second round at t = 0.5.
    EXPECT_EQ(p->ts, (std::vector<float>{0, 0.75f, 1, 0, 0.5f, 1, 0, 0.25f, 1, 0}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionSteppingTest, SpeedScalesTheInnerClock) {
    auto p = probe(1, "p");
    // At double speed the 1 s action is over after 0.5 s, which is the two frames of 0.25 s after
    // the start.
    node->runAction(Speed::create(p.get(), 2));
    frames(1, 0);
    frames(2, 0.25f);
    EXPECT_EQ(p->ts.back(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionSteppingTest, CallFunctionsGetTheNodeAndTheData) {
    int payload = 42;
    Node* seenNode = nullptr;
    void* seenData = nullptr;
    Node* seenByN = nullptr;
    node->runAction(
        Sequence::create({CallFuncN::create([&](Node* n) { seenByN = n; }), CallFuncND::create(
                                                                                [&](Node* n, void* d) {
                                                                                    seenNode = n;
                                                                                    seenData = d;
                                                                                },
                                                                                &payload)}));
    frames(1, 0.1f);
    EXPECT_EQ(seenByN, node.get());
    EXPECT_EQ(seenNode, node.get());
    // The pointer itself is compared, not the 42 behind it: the callback gets the address as it
    // was given.
    EXPECT_EQ(seenData, &payload);
}

TEST_F(ActionSteppingTest, ActionRemovedByACallbackIsNotSteppedAgain) {
    auto victim = probe(2, "victim");
    // This sequence has to be started before the victim, since a node's actions step in the order
    // they were added. The other way round, the victim would take its step to t = 0.25 before the
    // callback removed it.
    node->runAction(Sequence::create(
        {DelayTime::create(0.5f), CallFunc::create([&] { node->stopAction(victim.get()); })}));
    node->runAction(victim.get());
    frames(1, 0);
    frames(2, 0.25f);
    // The victim comes after the callback in the frame that removes it: it misses that step.
    EXPECT_EQ(victim->ts, (std::vector<float>{0, 0.125f}));
    frames(3, 0.25f);
    EXPECT_EQ(victim->ts.size(), 2u);
    EXPECT_EQ(victim->stops, 0) << "removal is not an end";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionSteppingTest, ACallbackTellsAnEndFromAStopOfTheActionCarryingIt) {
    ActionManager* manager = node->getActionManager();
    for (bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "stopped by an earlier callback" : "played to its end");
        // Declared ahead of its value because the second callback captures it by reference; it is
        // set by the time a frame runs the callback.
        Sequence* sequence = nullptr;
        bool runningAtItsEnd = false;
        sequence = Sequence::create(
            {CallFunc::create([&] {
                 if (stopFirst) node->stopAllActions();
             }),
             CallFunc::create([&] { runningAtItsEnd = manager->isActionRunning(sequence); })});
        // Keeps the sequence alive after the manager drops it, so the pointer asked about below
        // still belongs to this action.
        RefPtr<Sequence> keep(sequence);
        node->runAction(sequence);
        EXPECT_TRUE(manager->isActionRunning(sequence));
        frames(1, 0.1f);
        EXPECT_EQ(runningAtItsEnd, !stopFirst);
        EXPECT_FALSE(manager->isActionRunning(sequence)) << "finished or removed";
    }
    EXPECT_FALSE(manager->isActionRunning(nullptr));
}

TEST_F(ActionSteppingTest, ACallbackMayRemoveItsOwnNodeFromTheScene) {
    struct Probe : Node {
        explicit Probe(bool* dead) : dead(dead) {}
        ~Probe() override { *dead = true; }
        bool* dead;
    };
    bool dead = false;
    auto parent = makeRef<Node>();
    parent->onEnter();
    Node* child = new Probe(&dead);
    parent->addChild(child);
    // From here the parent's reference is the one that keeps the child, until runAction adds the
    // manager's.
    child->release(); // the parent owns it now
    auto after = probe(1, "after");
    // The 1 s action behind the callback leaves the sequence unfinished when the child goes, so
    // the manager has to drop it in the middle of its run.
    child->runAction(
        Sequence::create({CallFunc::create([child] { child->removeFromParent(); }), after.get()}));
    frames(1, 0.1f);
    EXPECT_TRUE(dead) << "freed once the action manager let go of it";
    // Further frames show that stepping goes on without touching the freed node or the rest of its
    // sequence.
    frames(2, 0.1f);
}

TEST_F(ActionSteppingTest, ActionsStartedWhileSteppingFirstStepNextFrame) {
    auto late = probe(1, "late");
    node->runAction(CallFunc::create([&] { node->runAction(late.get()); }));
    frames(1, 0.25f);
    // Starting happens at once inside runAction, while the first step waits for the next frame.
    EXPECT_EQ(late->starts, 1);
    EXPECT_TRUE(late->ts.empty());
    frames(1, 0.25f);
    EXPECT_EQ(late->ts, (std::vector<float>{0}));

    // A chain of instant actions that start one another advances one link per frame.
    int links = 0;
    // Captures by reference so that the function can hand itself on. If new actions were stepped
    // in the frame that started them, all ten links would run in one frame.
    std::function<void()> next = [&] {
        ++links;
        if (links < 10) node->runAction(CallFunc::create(next));
    };
    node->runAction(CallFunc::create(next));
    frames(3, 0.25f);
    EXPECT_EQ(links, 3);
}

TEST_F(ActionSteppingTest, ActionsPauseWhileTheNodeIsOffStage) {
    auto p = probe(1, "p");
    auto offstage = makeRef<Node>();
    offstage->runAction(p.get());
    frames(2, 0.25f);
    EXPECT_TRUE(p->ts.empty());
    offstage->onEnter();
    frames(2, 0.25f);
    // The two frames spent off stage cost nothing: the action begins at t = 0 once the node
    // enters.
    EXPECT_EQ(p->ts, (std::vector<float>{0, 0.25f}));
    offstage->onExit();
    frames(2, 0.25f);
    EXPECT_EQ(p->ts.size(), 2u);
    offstage->stopAllActions(); // the paused action holds its node
}

TEST_F(ActionSteppingTest, ActionsByTag) {
    auto a = probe(1, "a"), b = probe(1, "b");
    a->setTag(5);
    b->setTag(5);
    node->runAction(a.get());
    node->runAction(b.get());
    // Among actions with the same tag the one added first is found, and stopActionByTag removes
    // that one alone.
    EXPECT_EQ(node->getActionByTag(5), a.get());
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), b.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    node->runAction(nullptr); // refused with a log line
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionSteppingTest, TheManagerKeepsTargetsAliveWhileTheyRunActions) {
    struct Probe : Node {
        explicit Probe(bool* dead) : dead(dead) {}
        ~Probe() override { *dead = true; }
        bool* dead;
    };
    bool dead = false;
    Node* lonely = new Probe(&dead);
    lonely->onEnter();
    // The test's own reference to the probe ends with this statement, so the running action lives
    // on through the manager.
    lonely->runAction(probe(0.5f, "p").get());
    lonely->release();
    EXPECT_FALSE(dead);
    EXPECT_EQ(lonely->getReferenceCount(), 1u);
    frames(1, 0);
    frames(1, 0.25f);
    EXPECT_FALSE(dead);
    frames(1, 0.25f); // the action ends: the manager's reference goes, and with it the node
    EXPECT_TRUE(dead);
}

} // namespace
