/*
 * Checks the easing actions, which pass a bent t on to the action they wrap. A table pairs a
 * factory for each ease with the values its curve should give, and a probe as the inner action
 * records what arrives. The first two tests start the ease by hand and feed it t directly, so no
 * scheduler is involved; the third runs one under the manager, and the last looks at cloning. The
 * ends matter most: the inner action must get exactly 0 at the start and exactly 1 at the end.
 */
#include "ProbeAction.h"

#include "engine/actions/EaseBack.h"
#include "engine/actions/EaseBounce.h"
#include "engine/actions/EaseElastic.h"
#include "engine/actions/EaseExponential.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/EaseSine.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    // For "in 3" the value at 0.25 is 0.25 cubed, 0.015625; for "out 3" it is the cube root of
    // 0.25, 0.6299605. Back and elastic curves leave the range 0 to 1 on their way.
    float at0, at25, at50, at100;
};

// The standard curves' values (Penner's equations; elastic period 0.3, back overshoot 1.70158).
const EaseCase kCases[] = {
    {"in 3", [](ActionInterval* a) { return EaseIn::create(a, 3); }, 0, 0.015625f, 0.125f, 1},
    {"out 3", [](ActionInterval* a) { return EaseOut::create(a, 3); }, 0, 0.6299605f, 0.7937005f, 1},
    {"inout 3", [](ActionInterval* a) { return EaseInOut::create(a, 3); }, 0, 0.0625f, 0.5f, 1},
    {"inexpo", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0, 0.0055243f, 0.03125f, 1},
    {"outexpo", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0, 0.8232233f, 0.96875f, 1},
    {"inoutexpo", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, 0, 0.015625f, 0.5f, 1},
    {"insine", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0, 0.0761205f, 0.2928932f, 1},
    {"outsine", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0, 0.3826834f, 0.7071068f, 1},
    {"inoutsine", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0, 0.1464466f, 0.5f, 1},
    {"inelastic", [](ActionInterval* a) { return EaseElasticIn::create(a); }, 0, -0.0055243f, -0.015625f, 1},
    {"outelastic", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0, 0.9116117f, 1.015625f, 1},
    {"inoutelastic", [](ActionInterval* a) { return EaseElasticInOut::create(a); }, 0, -0.0078125f, 0.5f, 1},
    {"inbounce", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0, 0.0273438f, 0.234375f, 1},
    {"outbounce", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0, 0.4726562f, 0.765625f, 1},
    {"inoutbounce", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0, 0.1171875f, 0.5f, 1},
    {"inback", [](ActionInterval* a) { return EaseBackIn::create(a); }, 0, -0.0641366f, -0.0876975f, 1},
    {"outback", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0, 0.8174097f, 1.0876975f, 1},
    {"inoutback", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0, -0.0996818f, 0.5f, 1},
};

TEST(EaseTest, EveryEaseFollowsItsStandardCurve) {
    EngineContext::reset();
    auto node = makeRef<Node>();
    for (const EaseCase& k : kCases) {
        auto probe = makeRef<ProbeAction>(1.0f, k.name, nullptr);
        RefPtr<ActionEase> ease(k.make(probe.get()));
        ASSERT_TRUE(ease) << k.name;
        EXPECT_EQ(ease->getDuration(), 1.0f);
        ease->startWithTarget(node.get());
        for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
            ease->update(t);
        // Each update of the ease must reach the inner action exactly once, or the indexes below
        // would not match the table.
        ASSERT_EQ(probe->ts.size(), 4u);
        // The ends are exact: an eased action lands where the plain one would.
        EXPECT_EQ(probe->ts[0], k.at0) << k.name;
        // The table has seven decimals, so the middle values are compared with a small tolerance.
        EXPECT_NEAR(probe->ts[1], k.at25, 2e-6) << k.name;
        EXPECT_NEAR(probe->ts[2], k.at50, 2e-6) << k.name;
        EXPECT_EQ(probe->ts[3], k.at100) << k.name;
    }
}

// Actions that add only the change since their previous update take t = 1 as their last one; a
// curve that rounds to 1 before the end (out-back near its end, in-out rate 3, out-sine) must not
// hand it on early.
TEST(EaseTest, TheInnerActionGetsExactlyOneOnlyAtTheEnd) {
    EngineContext::reset();
    auto node = makeRef<Node>();
    constexpr int kSamples = 20000;
    for (const EaseCase& k : kCases) {
        auto probe = makeRef<ProbeAction>(1.0f, k.name, nullptr);
        RefPtr<ActionEase> ease(k.make(probe.get()));
        ease->startWithTarget(node.get());
        // The last sample is 19999 / 20000 = 0.99995, so the loop itself never passes 1. Curves
        // may cross 1 on the way, as out-back does with 1.0876975 at 0.5, but the exact value 1 is
        // kept for the end.
        for (int i = 0; i < kSamples; ++i)
            ease->update(float(i) / kSamples);
        EXPECT_EQ(probe->countOf(1.0f), 0) << k.name;
        ease->update(1.0f);
        EXPECT_EQ(probe->countOf(1.0f), 1) << k.name;
        EXPECT_EQ(probe->ts.back(), 1.0f) << k.name;
    }
}

TEST(EaseTest, AnEasedActionRunsItsWholeCourseUnderTheManager) {
    EngineContext::reset();
    auto node = makeRef<Node>();
    node->onEnter();
    auto probe = makeRef<ProbeAction>(1.0f, "p", nullptr);
    node->runAction(EaseBounceOut::create(probe.get()));
    // Five frames are t = 0, 0.25, 0.5, 0.75 and 1 before easing.
    for (int i = 0; i < 5; ++i)
        EngineContext::scheduler()->update(0.25f);
    ASSERT_EQ(probe->ts.size(), 5u);
    EXPECT_EQ(probe->ts[0], 0.0f);
    EXPECT_NEAR(probe->ts[1], 0.4726562f, 2e-6);
    EXPECT_NEAR(probe->ts[2], 0.765625f, 2e-6);
    // In-bounce is the mirror image of this curve: its 0.0273438 at 0.25 is 1 minus this value at
    // 0.75.
    EXPECT_NEAR(probe->ts[3], 0.9726563f, 2e-6);
    EXPECT_EQ(probe->ts[4], 1.0f);
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(EaseTest, EasesCloneWithTheirParameters) {
    auto probe = makeRef<ProbeAction>(2.0f, "p", nullptr);
    RefPtr<EaseIn> ease(EaseIn::create(probe.get(), 2.5f));
    RefPtr<EaseIn> copy(ease->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getRate(), 2.5f);
    EXPECT_EQ(copy->getDuration(), 2.0f);
    // The copy needs an inner action of its own, since an action carries the state of its run and
    // two eases would otherwise step the same one.
    EXPECT_NE(copy->getInnerAction(), probe.get());
    // With nothing to wrap, create gives null instead of an ease.
    EXPECT_EQ(EaseIn::create(nullptr, 3), nullptr);
}

} // namespace
