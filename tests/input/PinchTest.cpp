/*
 * Checks the two-finger part of a drag: turning, scaling and following. A first step with
 * pinchStart set stores the fingers' distance, angle and centre without changing the sprite's turn
 * or scale, and later steps are measured against those values. The record's two flags switch
 * turning and scaling separately, while following the finger needs neither.
 */
#include "DragTestSupport.h"

#include "engine/scene/Node.h"

#include <cmath>
#include <string>

using namespace engine;

namespace {
struct PinchCase {
    const char* name;
    bool rotate;
    bool scale;
    Point secondTo;
    float rotation;
    float scaleFactor;
};

void PrintTo(const PinchCase& c, std::ostream* out) {
    *out << c.name;
}

class PinchTest : public DragTest, public ::testing::WithParamInterface<PinchCase> {};
} // namespace

// Two fingers at (150, 300) and (250, 300) on a sprite at (200, 300); the second one moves.
TEST_P(PinchTest, SecondFingerTurnsAndScalesWhileTheSpriteFollowsIt) {
    const PinchCase& c = GetParam();
    ActionProperties* drag = dragRecord();
    drag->pinchRotate = c.rotate;
    drag->pinchScale = c.scale;
    press(Point(150, 300));
    Touch* second = press(Point(250, 300));
    dragger().pinchStart = true;
    // Moving the finger to where it already is uses up the start step and stores the distance 250
    // - 150 = 100.
    dragTo(second, Point(250, 300), drag);
    EXPECT_FALSE(dragger().pinchStart);
    EXPECT_FLOAT_EQ(dragger().pinchDistance, 100);

    dragTo(second, c.secondTo, drag);
    EXPECT_NEAR(sprite->node()->getRotation(), c.rotation, 1e-3);
    EXPECT_NEAR(sprite->node()->getScaleX(), c.scaleFactor, 1e-4);
    EXPECT_NEAR(sprite->node()->getScaleY(), c.scaleFactor, 1e-4);
    // The sprite takes the second finger's whole displacement, not half of it as the midpoint
    // would. TurnQuarter moves that finger by (-100, 100), so the sprite ends at (100, 400).
    Point expected = Point(200, 300) + (c.secondTo - Point(250, 300));
    EXPECT_NEAR(position().x, expected.x, 1e-3);
    EXPECT_NEAR(position().y, expected.y, 1e-3);
}

// Seen from the first finger, (200, 350) is at (50, 50): 45 degrees counterclockwise, which is -45
// because rotation counts clockwise, and 70.7 long against 100, which is sqrt(0.5).
INSTANTIATE_TEST_SUITE_P(
    Flags, PinchTest,
    ::testing::Values(PinchCase{"TurnQuarter", true, true, {150, 400}, -90, 1},
                      PinchCase{"Spread", true, true, {350, 300}, 0, 2},
                      PinchCase{"TurnAndPinch", true, true, {200, 350}, -45, float(std::sqrt(0.5))},
                      PinchCase{"RotateOnly", true, false, {200, 350}, -45, 1},
                      PinchCase{"ScaleOnly", false, true, {200, 350}, 0, float(std::sqrt(0.5))},
                      PinchCase{"NoFlags", false, false, {150, 400}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragTest, FirstPinchStepOnlyTakesItsStartValues) {
    ActionProperties* drag = dragRecord();
    drag->pinchRotate = true;
    drag->pinchScale = true;
    press(Point(150, 300));
    Touch* second = press(Point(250, 300));
    dragger().pinchStart = true;
    // The finger really moves here, yet the step is spent on the start values: straight above the
    // first finger gives pi / 2, and the centre lies halfway between y 300 and 400.
    dragTo(second, Point(150, 400), drag);
    EXPECT_EQ(sprite->node()->getRotation(), 0);
    EXPECT_EQ(sprite->node()->getScaleX(), 1);
    EXPECT_NEAR(dragger().pinchAngle, 3.14159265f / 2, 1e-5);
    EXPECT_EQ(dragger().pinchCentre, Point(150, 350));
    EXPECT_EQ(dragger().previousTouchPoint, Point(150, 400));
}

TEST_F(DragTest, TouchThatIsNotOneOfThePinchingFingersMovesNothing) {
    ActionProperties* drag = dragRecord();
    drag->pinchRotate = true;
    press(Point(150, 300));
    press(Point(250, 300));
    Touch* stranger = press(Point(400, 400), false);
    dragTo(stranger, Point(450, 400), drag);
    EXPECT_EQ(position(), Point(200, 300));
    EXPECT_FALSE(dragger().dragPositionSet);
}
