/*
 * Checks how an area with a margin acts on a dragged sprite: two kinds catch it while it is
 * dragged, a third freezes it on release. A test builds the area's record, presses a finger
 * outside, feeds it moves through dragTo and then runs glideStep by hand. The drag or release only
 * sets the glide velocity, the frozen flag or a pending state change; the glide steps afterwards
 * bring the sprite home or carry out the change, so there are checks between the two phases.
 */
#include "DragTestSupport.h"

#include "engine/scene/Node.h"
#include "player/book/TraceHook.h"

#include <string>

using namespace engine;

// Area (100, 100)-(300, 300) with margin 10: a 50 x 50 sprite's centre is home within x 125..275
// and y 493..643, and caught from 115 on the left.
namespace {
// 55 points left of the catching edge at 115. The y of 568 is the middle of 493..643, so the way
// home is purely horizontal.
const Point kOutside(60, 568);
} // namespace

TEST_F(DragTest, MagnetCatchesWithinItsMarginLetsGoOfTheFingerAndGlidesIn) {
    ActionProperties* magnet = areaRecord(SpriteDragger::kMagnetic, 10);
    sprite->node()->setPosition(kOutside);
    Touch* finger = press(kOutside);
    dragTo(finger, Point(100, 568), magnet);
    EXPECT_EQ(position(), Point(100, 568)) << "outside the margin it moves freely";
    EXPECT_FALSE(dragger().magnetCaught);
    ASSERT_EQ(sprite->getTouches().size(), 1u);

    dragTo(finger, Point(118, 568), magnet);
    EXPECT_EQ(position(), Point(118, 568));
    EXPECT_TRUE(dragger().magnetCaught);
    EXPECT_TRUE(sprite->getTouches().empty()) << "the magnet takes the sprite off the finger";
    EXPECT_EQ(sprite->count(TriggerLastTouchReleased), 1);
    EXPECT_EQ(dragger().lastMagnet, magnet);
    EXPECT_FALSE(dragger().frozen);
    // The velocity is the position less the nearest home point: 118 - 125 = -7.
    EXPECT_EQ(dragger().glideVelocity, Point(-7, 0));
    for (int i = 0; i < 40; ++i)
        dragger().glideStep(1 / 60.0f);
    EXPECT_NEAR(position().x, 125, 0.1);
}

TEST_F(DragTest, MagnetDoesNotCatchAgainUntilTheSpriteHasLeftIt) {
    ActionProperties* magnet = areaRecord(SpriteDragger::kMagnetic, 10);
    sprite->node()->setPosition(kOutside);
    dragTo(press(kOutside), Point(118, 568), magnet);
    ASSERT_EQ(dragger().lastMagnet, magnet);
    // Puts the sprite where the glide would end. lastMagnet stays set, and that is what holds off
    // a second catch.
    sprite->node()->setPosition(Point(125, 568));

    Touch* finger = press(Point(125, 568));
    dragTo(finger, Point(280, 568), magnet);
    EXPECT_FALSE(dragger().magnetCaught);
    EXPECT_EQ(sprite->getTouches().size(), 1u) << "the area it sits in does not snap it again";
    EXPECT_EQ(position(), Point(280, 568));

    // 300 is 25 past the right home edge of 275, more than the margin of 10, so lastMagnet is
    // cleared. Coming back to 282 is 7 past that edge and catches again, with velocity 282 - 275 =
    // 7.
    dragTo(finger, Point(300, 568), magnet);
    EXPECT_EQ(dragger().lastMagnet, nullptr) << "beyond the margin it has left the area";
    dragTo(finger, Point(282, 568), magnet);
    EXPECT_TRUE(dragger().magnetCaught);
    EXPECT_TRUE(sprite->getTouches().empty());
    EXPECT_EQ(dragger().glideVelocity, Point(7, 0));
}

TEST_F(DragTest, MagneticFreezeFreezesTheCaughtSpriteAndMovesItToTheNextState) {
    std::vector<std::string> events;
    // The sink holds the local events by reference, so it has to be taken out before the test
    // returns. The reset therefore stands ahead of ASSERT_EQ, which can leave the test early.
    TraceHook::setSink([&](const std::string& event, const std::vector<TraceHook::Field>& fields) {
        if (event != "state") return;
        std::string line;
        for (const auto& f : fields)
            line += f.key + "=" + std::to_string(std::get<long long>(f.value)) + " ";
        events.push_back(line);
    });
    ActionProperties* magnet = areaRecord(SpriteDragger::kMagneticFreeze, 10);
    magnet->nextState = 3;
    sprite->node()->setPosition(kOutside);
    Touch* finger = press(kOutside);
    dragTo(finger, Point(118, 568), magnet);
    EXPECT_TRUE(dragger().magnetFrozen);
    EXPECT_TRUE(dragger().frozen);
    EXPECT_TRUE(dragger().stateChangePending);
    EXPECT_EQ(dragger().lastMagnet, nullptr) << "a freezing magnet leaves no area to leave";

    Touch* again = press(Point(118, 568));
    dragTo(again, Point(200, 568), magnet);
    EXPECT_EQ(position(), Point(118, 568)) << "frozen: the finger no longer moves it";
    sprite->getTouches().clear();

    // The catch left the state change pending; the first glide step performs it and the second
    // finds nothing left to do.
    dragger().glideStep(1 / 60.0f);
    EXPECT_EQ(sprite->state(), 3);
    EXPECT_FALSE(dragger().stateChangePending);
    EXPECT_EQ(sprite->count(TriggerStateChanged), 1);
    dragger().glideStep(1 / 60.0f);
    EXPECT_EQ(sprite->count(TriggerStateChanged), 1) << "the state changes once";
    TraceHook::setSink({});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "tag=1 from=1 to=3 ");
}

struct FreezeCase {
    const char* name;
    Point dropAt;
    bool frozen;
};

void PrintTo(const FreezeCase& c, std::ostream* out) {
    *out << c.name;
}

class FreezeTest : public DragTest, public ::testing::WithParamInterface<FreezeCase> {};

// A freezing drag freezes only when the finger lets go while the sprite still has a way to glide
// within the margin.
TEST_P(FreezeTest, ReleaseWithinTheMarginFreezes) {
    const FreezeCase& c = GetParam();
    ActionProperties* drag = areaRecord(SpriteDragger::kFreeze, 10);
    drag->nextState = 3;
    sprite->node()->setPosition(kOutside);
    Touch* finger = press(kOutside);
    dragTo(finger, c.dropAt, drag);
    EXPECT_FALSE(dragger().frozen) << "not before the release";
    // The release is offered while the sprite still holds the finger; deleteTouchId comes after
    // it.
    activate(TriggerTouchEnded, drag, finger);
    EXPECT_EQ(dragger().frozen, c.frozen);
    EXPECT_EQ(dragger().stateChangePending, c.frozen);
    sprite->deleteTouchId(finger);
    for (int i = 0; i < 40; ++i)
        dragger().glideStep(1 / 60.0f);
    EXPECT_EQ(sprite->state(), c.frozen ? 3 : 1);
}

// 118 is 7 short of home at 125 and freezes; 200 is home already, with nothing to glide; 100 is 25
// short, beyond the margin. The names go into the test names, where GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(Drops, FreezeTest,
                         ::testing::Values(FreezeCase{"WithinMargin", {118, 568}, true},
                                           FreezeCase{"ExactlyHome", {200, 568}, false},
                                           FreezeCase{"BeyondMargin", {100, 568}, false}),
                         [](const auto& info) { return std::string(info.param.name); });
