/*
 * Drives a scheduler by hand with fixed time steps and checks which callbacks run, when, and with
 * what time. Per-frame updates are keyed by target and ordered by priority; timers are keyed by
 * target and name and have an interval, a repeat count and a delay. Several tests change the
 * schedule from inside a running callback. The node tests at the end use the context's scheduler,
 * where a node's callbacks run only while the node does.
 */
#include "engine/scene/Scheduler.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class SchedulerTest : public ::testing::Test {
  protected:
    // A fresh scheduler for each test, apart from the one in the engine context, so no callback
    // carries over.
    RefPtr<Scheduler> scheduler = makeRef<Scheduler>();
    std::vector<std::string> log;
    int a = 0, b = 0, c = 0; // distinct target identities
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
    scheduler->scheduleUpdate(&a, 5, false, [&](float) { log.push_back("a5"); });
    scheduler->scheduleUpdate(&b, -1, false, [&](float) { log.push_back("b-1"); });
    scheduler->scheduleUpdate(&c, 5, false, [&](float) { log.push_back("c5"); });
    scheduler->update(0.1f);
    // Lower priorities run first, so b at -1 overtakes a; a and c share 5 and keep the order in
    // which they were scheduled.
    EXPECT_EQ(log, (std::vector<std::string>{"b-1", "a5", "c5"}));
}

TEST_F(SchedulerTest, IntervalRepeatAndDelay) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> fireFrames; // frames (1-based) that call back, with dt = 0.25
    };
    const Case cases[] = {
        {0, Scheduler::kRepeatForever, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {0.5f, Scheduler::kRepeatForever, 0, {2, 4, 6, 8}},
        {0.5f, 1, 0, {2, 4}},        // repeat 1: two calls in all
        {0, 0, 0.75f, {3}},          // once, after the delay
        {0.5f, 2, 0.25f, {1, 3, 5}}, // delay first, then every interval
    };
    for (const Case& k : cases) {
        std::vector<int> fired;
        int frame = 0;
        auto s = makeRef<Scheduler>();
        // Each case has its own scheduler, so the same target and key do not count as scheduling
        // again. The callback reads frame by reference and so records the frame in which it fires.
        s->schedule([&](float) { fired.push_back(frame); }, &a, "k", k.interval, k.repeat, k.delay, false);
        for (frame = 1; frame <= 8; ++frame)
            s->update(0.25f);
        // In the last case the delay of 0.25 is over in frame 1 and the 0.5 interval then takes
        // two frames each time, giving 1, 3 and 5: a repeat of 2 means three calls.
        EXPECT_EQ(fired, k.fireFrames)
            << "interval " << k.interval << " repeat " << k.repeat << " delay " << k.delay;
        // A timer with a limited repeat count unschedules itself after its last call.
        EXPECT_EQ(s->isScheduled("k", &a), k.repeat == Scheduler::kRepeatForever);
    }
}

TEST_F(SchedulerTest, CallbackGetsTimeSinceItsLastCall) {
    std::vector<float> seen;
    scheduler->schedule([&](float dt) { seen.push_back(dt); }, &a, "k", 0.5f, Scheduler::kRepeatForever, 0,
                        false);
    for (int i = 0; i < 4; ++i)
        scheduler->update(0.25f);
    // The callback gets the 0.5 gathered over two frames, not the 0.25 of the last one. Both
    // values are exact in binary, so comparing floats for equality works.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(SchedulerTest, SchedulingAgainOnlyChangesTheInterval) {
    int first = 0, second = 0;
    scheduler->schedule([&](float) { ++first; }, &a, "k", 1, Scheduler::kRepeatForever, 0, false);
    // Same target and key: the first callback stays and only its interval drops from 1 to 0. With
    // the old interval, a step of 0.1 would not have fired it.
    scheduler->schedule([&](float) { ++second; }, &a, "k", 0, Scheduler::kRepeatForever, 0, false);
    scheduler->update(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, PausedTargetsWaitAndResume) {
    int calls = 0;
    // The third argument registers the update as paused, so it is known to the scheduler but not
    // called until the target is resumed.
    scheduler->scheduleUpdate(&a, 0, true, [&](float) { ++calls; });
    scheduler->update(0.1f);
    EXPECT_EQ(calls, 0);
    scheduler->resumeTarget(&a);
    scheduler->update(0.1f);
    EXPECT_EQ(calls, 1);
    scheduler->pauseTarget(&a);
    EXPECT_TRUE(scheduler->isTargetPaused(&a));
    scheduler->update(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, UnschedulingFromInsideACallbackIsSafe) {
    // a removes itself and b (which would run later this frame); c, added during the frame,
    // first runs in the next one.
    scheduler->scheduleUpdate(&a, 0, false, [&](float) {
        log.push_back("a");
        // Removes the entry whose callback is running at this moment, so the scheduler must keep
        // that callback alive until it returns.
        scheduler->unscheduleAllForTarget(&a);
        scheduler->unscheduleUpdate(&b);
        // Priority -10 sorts ahead of the update now running; even so, c has to wait for the next
        // frame.
        scheduler->scheduleUpdate(&c, -10, false, [&](float) { log.push_back("c"); });
        scheduler->schedule([&](float) { log.push_back("c-timer"); }, &c, "t", 0, Scheduler::kRepeatForever,
                            0, false);
    });
    scheduler->scheduleUpdate(&b, 1, false, [&](float) { log.push_back("b"); });
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    scheduler->update(0.1f);
    // In the second frame c's update runs before its timer, and neither a nor b returns.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c-timer"}));
}

TEST_F(SchedulerTest, ReschedulingTheRunningUpdateDoesNotDestroyIt) {
    int generation = 0;
    std::function<void(float)> make;
    // The variable is declared before it is assigned so that the lambda can refer to itself and
    // schedule itself again.
    make = [&](float) {
        ++generation;
        scheduler->scheduleUpdate(&a, 0, false, make);
    };
    scheduler->scheduleUpdate(&a, 0, false, make);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    // One call per update: the entry scheduled again during a frame does not run a second time in
    // that frame.
    EXPECT_EQ(generation, 2);
}

TEST_F(SchedulerTest, UnscheduleAllStopsEverything) {
    int calls = 0;
    scheduler->scheduleUpdate(&a, 0, false, [&](float) { ++calls; });
    scheduler->schedule([&](float) { ++calls; }, &b, "k", 0, Scheduler::kRepeatForever, 0, false);
    scheduler->unscheduleAll();
    scheduler->update(0.1f);
    EXPECT_EQ(calls, 0);
}

TEST(NodeSchedulingTest, NodeCallbacksFollowTheRunningStateAndDieWithTheNode) {
    EngineContext::reset();
    Scheduler* scheduler = EngineContext::scheduler();
    struct Ticker : Node {
        int updates = 0, ticks = 0;
        void update(float) override { ++updates; }
        void tick(float) { ++ticks; }
    };
    auto node = makeRef<Ticker>();
    node->scheduleUpdate();
    // An interval of 0 calls tick on every update.
    node->schedule(&Ticker::tick, 0);
    EXPECT_TRUE(node->isScheduled(&Ticker::tick));
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 0) << "a node that is not running is paused";
    node->onEnter();
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(node->ticks, 1);
    node->unschedule(&Ticker::tick);
    scheduler->update(0.1f);
    EXPECT_EQ(node->ticks, 1);
    EXPECT_EQ(node->updates, 2);
    // Leaving the stage pauses the callbacks but does not remove them; the onEnter below brings
    // them back.
    node->onExit();
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 2);
    node->onEnter();
    // The node is destroyed while running, without an onExit. A callback left behind would make
    // the next update call into freed memory.
    node.reset(); // destroying the node must drop its callbacks
    scheduler->update(0.1f);
}

TEST(NodeSchedulingTest, TimeScaleStretchesEveryStep) {
    auto scheduler = makeRef<Scheduler>();
    int target = 0;
    float seen = 0;
    scheduler->scheduleUpdate(&target, 0, false, [&](float dt) { seen = dt; });
    scheduler->setTimeScale(0.5f);
    scheduler->update(0.2f);
    // The step is multiplied by the scale before the callbacks see it: 0.2 * 0.5 = 0.1.
    EXPECT_FLOAT_EQ(seen, 0.1f);
}

} // namespace
