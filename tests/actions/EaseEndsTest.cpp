#include "ActionTestSupport.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "player/actions/LumekoAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

using namespace engine;

namespace {

// One motion of one second, fired through the runner with each ease row in turn. `value` reads
// what the motion changes: it ends at `end` and, under a curve that stays within 0..1, stays within
// low..high. Where `showsOvershoot` is set the value grows with the progress (end is high), so a
// curve that passes 1 carries it above high and one that dips below 0 carries it below low; a
// jump's parabola and the picture of a flip fold any progress back into their range.
struct Motion {
    const char* name;
    int type;
    std::function<void(ActionProperties&)> setUp;
    std::function<float(const LumekoObject&)> value;
    float end, low, high;
    bool showsOvershoot;
    float tolerance;
};

float windowHeight() {
    return Director::getInstance()->getWinSize().height;
}

const std::vector<Motion>& motions() {
    static const std::vector<Motion> table = {
        {"rotate by 90", ActionTypeRotateBy, [](ActionProperties& r) { r.angle = 90; },
         [](const LumekoObject& o) { return o.node()->getRotationX(); }, 90, 0, 90, true, 1e-3f},
        {"scale to 2", ActionTypeScale,
         [](ActionProperties& r) {
             r.destScaleX = 2;
             r.destScaleY = 2;
         },
         [](const LumekoObject& o) { return o.node()->getScaleX(); }, 2, 1, 2, true, 1e-5f},
        // The sprite rests at the engine point (200, 200); authored points count y from the top.
        {"move by 100", ActionTypeMove,
         [](ActionProperties& r) { r.endPosition = Point(300, windowHeight() - 200); },
         [](const LumekoObject& o) { return o.node()->getPositionX(); }, 300, 200, 300, true, 0},
        {"flip (phase)", ActionTypeFlip, [](ActionProperties& r) { r.flipDirection = 0; },
         [](const LumekoObject& o) { return o.node()->getFlipPhaseX(); }, 3, 1, 3, true, 1e-4f},
        {"flip (picture)", ActionTypeFlip, [](ActionProperties& r) { r.flipDirection = 0; },
         [](const LumekoObject& o) { return o.node()->getScaleX(); }, -1, -1, 1, false, 1e-4f},
        {"jump 100 high", ActionTypeJump, [](ActionProperties& r) { r.jumpHeight = 100; },
         [](const LumekoObject& o) { return o.node()->getPositionY() - 200; }, 0, 0, 100, false, 1e-3f},
    };
    return table;
}

// The curves that pass 1 on the way, and those that dip below 0 (row 19 draws one at random).
const std::set<int> kAboveOne = {11, 12, 17, 18};
const std::set<int> kBelowZero = {10, 12, 16, 18};
constexpr int kRandomRow = 19;

class EaseEndsTest : public ActionTest {};

// Every ease ends each motion exactly where it would end without one, and the overshooting ones
// carry it past its end (or behind its start) in between, as their curves do.
TEST_F(EaseEndsTest, EveryEaseEndsEachMotionOnItsTargetAndOvershootsWhereItsCurveDoes) {
    int tag = 100;
    for (const Motion& m : motions()) {
        for (int row = 0; row < 20; ++row) {
            SCOPED_TRACE(std::string(m.name) + ", ease " + std::to_string(row));
            ScriptedSprite* sprite = addSprite(tag++);
            ActionProperties* r = record(m.type);
            r->easeType = row;
            m.setUp(*r);
            ASSERT_NE(fire(sprite, r), nullptr);
            float lowest = m.value(*sprite), highest = lowest;
            for (int frame = 0; frame < 70 && sprite->hasActiveActions(); ++frame) {
                frames(1);
                lowest = std::min(lowest, m.value(*sprite));
                highest = std::max(highest, m.value(*sprite));
            }
            EXPECT_FALSE(sprite->hasActiveActions()) << "a one-second motion ends within 70 frames";
            EXPECT_NEAR(m.value(*sprite), m.end, m.tolerance);
            EXPECT_NEAR(sprite->getJumpOffsetY(), 0, 1e-3) << "no lift is left behind";
            if (row == kRandomRow) continue;
            const float margin = 0.02f * (m.high - m.low), slack = m.tolerance + 1e-4f;
            if (m.showsOvershoot && kAboveOne.count(row)) {
                EXPECT_GT(highest, m.high + margin) << "passes its end on the way";
            } else {
                EXPECT_LE(highest, m.high + slack);
            }
            if (m.showsOvershoot && kBelowZero.count(row)) {
                EXPECT_LT(lowest, m.low - margin) << "dips behind its start on the way";
            } else {
                EXPECT_GE(lowest, m.low - slack);
            }
        }
    }
}

// A flip with any ease leaves the picture wholly mirrored, so the next one turns it wholly back.
TEST_F(EaseEndsTest, FlipsWithAnyEaseTurnThePictureOverAndBack) {
    int tag = 300;
    for (int row = 0; row < 20; ++row) {
        SCOPED_TRACE("ease " + std::to_string(row));
        ScriptedSprite* sprite = addSprite(tag++);
        ActionProperties* flip = record(ActionTypeFlip);
        flip->flipDirection = 0;
        flip->easeType = row;
        for (float mirrored : {-1.0f, 1.0f}) {
            ASSERT_NE(fire(sprite, flip), nullptr);
            play(1.05f);
            EXPECT_FALSE(sprite->hasActiveActions());
            EXPECT_NEAR(sprite->node()->getScaleX(), mirrored, 1e-4);
            EXPECT_FLOAT_EQ(sprite->node()->getScaleY(), 1);
        }
        EXPECT_NEAR(sprite->node()->getFlipPhaseX(), 5, 1e-4);
    }
}

} // namespace
