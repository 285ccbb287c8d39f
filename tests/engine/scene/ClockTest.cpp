#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(ClockTest, VirtualClockAdvancesExactlyOneSixtiethPerFrame) {
    Clock clock(Clock::Mode::Virtual);
    EXPECT_EQ(clock.now(), 0.0);
    for (int i = 0; i < 600; ++i)
        EXPECT_FLOAT_EQ(clock.tick(), 1.0f / 60.0f);
    // Ten seconds of frames are ten seconds, not a sum of rounded steps.
    EXPECT_DOUBLE_EQ(clock.getFrameTime(), 10.0);
    EXPECT_EQ(clock.getFrameCount(), 600u);
    EXPECT_EQ(clock.getProcessorClock(), 10 * Clock::kProcessorTicksPerSecond);
    TimeOfDay tod = clock.getTimeOfDay();
    EXPECT_EQ(tod.seconds, Clock::kVirtualEpochSeconds + 10);
    EXPECT_EQ(tod.microseconds, 0);
}

TEST(ClockTest, AllVirtualReadingsComeFromTheSameTime) {
    Clock clock(Clock::Mode::Virtual);
    clock.tick();
    clock.advance(0.5);
    const double seconds = 1.0 / 60.0 + 0.5;
    EXPECT_DOUBLE_EQ(clock.now(), seconds);
    EXPECT_EQ(clock.getProcessorClock(), 516667); // 0.5166667 s in microsecond ticks
    TimeOfDay tod = clock.getTimeOfDay();
    EXPECT_EQ(tod.seconds, Clock::kVirtualEpochSeconds);
    EXPECT_EQ(tod.microseconds, 516667);
    // Two clocks driven the same way read the same: a headless run is reproducible.
    Clock other(Clock::Mode::Virtual);
    other.tick();
    other.advance(0.5);
    EXPECT_EQ(other.getProcessorClock(), clock.getProcessorClock());
}

TEST(ClockTest, RealClockMovesForwardAndVirtualTimeCannotBeForcedOnIt) {
    Clock clock(Clock::Mode::Real);
    double before = clock.now();
    clock.advance(100); // ignored: only a virtual clock can be moved on
    EXPECT_LT(clock.now(), before + 50);
    EXPECT_GE(clock.tick(), 0.0f);
    EXPECT_GT(clock.getTimeOfDay().seconds, Clock::kVirtualEpochSeconds);
    clock.setMode(Clock::Mode::Virtual);
    EXPECT_EQ(clock.now(), 0.0);
}

} // namespace
