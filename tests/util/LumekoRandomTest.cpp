#include "player/util/LumekoRandom.h"

#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// lmkNormalRandom keeps a cached half pair that is never reset, so every test here calls it an
// even number of times and leaves the next test starting on a fresh pair.

TEST(LumekoRandom, WrappersShareThePosixSequence) {
    lmkSeedRandom(1234);
    std::vector<long> ours;
    for (int i = 0; i < 5; ++i)
        ours.push_back(lmkRandom());
    srand48(1234);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ours[i], lrand48()) << "draw " << i;
    lmkSeedRandom(1234);
    EXPECT_DOUBLE_EQ(lmkRandomUnit(), static_cast<double>(ours[0]) / 2147483648.0);
}

TEST(LumekoRandom, RandomUnitStaysInHalfOpenRange) {
    lmkSeedRandom(99);
    for (int i = 0; i < 1000; ++i) {
        double u = lmkRandomUnit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

// The polar method written out against the raw generator.
struct ReferencePair {
    float first, second;
    int draws;
};

ReferencePair referencePair(long seed) {
    srand48(seed);
    ReferencePair r{0, 0, 0};
    float p, q, s;
    do {
        p = 2 * static_cast<float>(lrand48() / 2147483648.0) - 1;
        q = 2 * static_cast<float>(lrand48() / 2147483648.0) - 1;
        s = p * p + q * q;
        r.draws += 2;
    } while (s >= 1 || s == 0);
    r.first = p * std::sqrt(-2 * std::log(s) / s);
    r.second = q * std::sqrt(-2 * std::log(s) / s);
    return r;
}

TEST(LumekoRandom, TwoNormalNumbersConsumeOnePair) {
    for (long seed : {1L, 7L, 42L, 2026L}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ReferencePair expected = referencePair(seed);
        long nextAfterPair = lrand48();

        lmkSeedRandom(seed);
        float a = lmkNormalRandom(10, 2);
        float b = lmkNormalRandom(10, 2);
        EXPECT_FLOAT_EQ(a, 2 * expected.first + 10);
        EXPECT_FLOAT_EQ(b, 2 * expected.second + 10);
        // The second call drew nothing: the generator is right after the accepted pair.
        EXPECT_EQ(lmkRandom(), nextAfterPair);
    }
}

TEST(LumekoRandom, NormalNumbersHaveTheAskedMeanAndDeviation) {
    lmkSeedRandom(5);
    const int n = 20000;
    double sum = 0, sumSquares = 0;
    for (int i = 0; i < n; ++i) {
        double v = lmkNormalRandom(5, 2);
        sum += v;
        sumSquares += v * v;
    }
    double mean = sum / n;
    double deviation = std::sqrt(sumSquares / n - mean * mean);
    EXPECT_NEAR(mean, 5.0, 0.1);
    EXPECT_NEAR(deviation, 2.0, 0.1);
}

// The time seed is the engine clock's second: a scripted run on the virtual clock shuffles a
// puzzle alike every time, and the next second gives another pattern.
TEST(LumekoRandom, TheTimeSeedIsTheEngineClocksSecond) {
    engine::Clock& clock = engine::Clock::shared();
    const engine::Clock::Mode mode = clock.getMode();
    clock.setMode(engine::Clock::Mode::Virtual);
    clock.advance(3.25);
    lmkSeedRandomWithTime();
    const long first = lmkRandom();
    lmkSeedRandom(long(engine::Clock::kVirtualEpochSeconds + 3));
    EXPECT_EQ(lmkRandom(), first);
    clock.advance(0.5);
    lmkSeedRandomWithTime();
    EXPECT_EQ(lmkRandom(), first) << "the same second";
    clock.advance(1);
    lmkSeedRandomWithTime();
    EXPECT_NE(lmkRandom(), first) << "the next second";
    clock.setMode(mode);
}

} // namespace
