/*
 * Checks how a dragged sprite is held to an area and how it glides home after the release. The
 * tests set up an area record, press and drag a finger, and read the sprite's position and the
 * dragger's glideVelocity. That value is not a speed but the sprite's offset from the nearest
 * place it may rest: a drag or setOverArea() sets it, and glideStep() moves the sprite against it
 * and shrinks it. Tests call glideStep() by hand, one call for a frame, so no director loop is
 * needed.
 */
#include "DragTestSupport.h"

#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <cmath>

using namespace engine;

// The area (100, 100)-(300, 300) authored top-down holds a 50 x 50 sprite's centre within
// x 125..275 and y 493..643 (768 - 300 + 25 .. 768 - 100 - 25).
namespace {
// The middle of that area, turned over: 768 - 200 = 568.
const Point kAreaMiddle(200, 568);

struct ClampCase {
    Point finger;
    Point expected;
    // The held position minus the nearest point inside the bounds: a finger at x 100 leaves the
    // sprite at 115, and 115 - 125 = -10.
    Point glide;
};
} // namespace

TEST_F(DragTest, RestrictedDragIsHeldWithinItsAreaPlusMargin) {
    // With a margin of 10 the centre may reach x 115..285 and y 483..653. The two axes are held
    // separately: (50, 800) ends at (115, 653). Inside the margin the sprite follows the finger
    // but still gets a way back, as (280, 490) gives (5, -3).
    const ClampCase cases[] = {
        {{100, 568}, {115, 568}, {-10, 0}}, {{120, 568}, {120, 568}, {-5, 0}},
        {{200, 568}, {200, 568}, {0, 0}},   {{400, 568}, {285, 568}, {10, 0}},
        {{200, 700}, {200, 653}, {0, 10}},  {{200, 400}, {200, 483}, {0, -10}},
        {{50, 800}, {115, 653}, {-10, 10}}, {{280, 490}, {280, 490}, {5, -3}},
    };
    for (const ClampCase& c : cases) {
        ActionProperties* drag = areaRecord(SpriteDragger::kRestricted, 10);
        sprite->node()->setPosition(kAreaMiddle);
        // Pressing exactly on the sprite's centre makes the finger's position and the wanted
        // centre the same.
        Touch* finger = press(kAreaMiddle);
        dragTo(finger, c.finger, drag);
        EXPECT_EQ(position(), c.expected) << "finger " << c.finger.x << "," << c.finger.y;
        EXPECT_EQ(dragger().glideVelocity, c.glide) << "finger " << c.finger.x << "," << c.finger.y;
        // Takes the finger off the sprite, so the next case starts with a single touch.
        sprite->getTouches().clear();
    }
}

TEST_F(DragTest, ReleasedAtTheMarginGlidesBackAFifthOfTheWayEachFrame) {
    ActionProperties* drag = areaRecord(SpriteDragger::kRestricted, 10);
    sprite->node()->setPosition(kAreaMiddle);
    Touch* finger = press(kAreaMiddle);
    // The finger goes far beyond the margin; the sprite stops at 125 - 10 = 115, with 10 points to
    // glide.
    dragTo(finger, Point(60, 568), drag);
    ASSERT_EQ(position().x, 115);

    dragger().glideStep(1 / 60.0f);
    EXPECT_EQ(position().x, 115) << "no glide while the finger is on it";
    activate(TriggerTouchEnded, drag, finger);
    sprite->deleteTouchId(finger);

    // A fifth of 10 is 2, which gives 117 with 8 left; a fifth of 8 is 1.6, which gives 118.6.
    dragger().glideStep(1 / 60.0f);
    EXPECT_FLOAT_EQ(position().x, 117);
    dragger().glideStep(1 / 60.0f);
    EXPECT_FLOAT_EQ(position().x, 118.6f);
    // The rest shrinks by a factor of 0.8 a frame and is dropped once it is below a tenth. From 10
    // points that happens on step 21, at about 0.09, so the sprite stops just short of 125; hence
    // the tolerance of 0.1.
    for (int i = 0; i < 40; ++i)
        dragger().glideStep(1 / 60.0f);
    EXPECT_NEAR(position().x, 125, 0.1);
    EXPECT_EQ(dragger().glideVelocity, Point());
    EXPECT_EQ(position().y, 568);
}

TEST_F(DragTest, UnrestrictedDragPastItsMarginMovesFreelyAndIsHeldAgainOnceBack) {
    ActionProperties* drag = areaRecord(SpriteDragger::kUnrestricted, 10);
    sprite->node()->setPosition(kAreaMiddle);
    Touch* finger = press(kAreaMiddle);
    // x 100 is 25 points outside the bound of 125 and so beyond the margin of 10: the sprite is
    // neither held nor given a way back.
    dragTo(finger, Point(100, 568), drag);
    EXPECT_EQ(position(), Point(100, 568));
    EXPECT_EQ(dragger().glideVelocity, Point());
    EXPECT_FALSE(dragger().inBand);

    // Now 5 points outside, within the margin, so the way back is set again.
    dragTo(finger, Point(120, 568), drag);
    EXPECT_EQ(position(), Point(120, 568));
    EXPECT_TRUE(dragger().inBand);
    EXPECT_EQ(dragger().glideVelocity, Point(-5, 0));

    // Within the margin the release glides it home; beyond it, it would stay put.
    sprite->deleteTouchId(finger);
    // Starting from 5 points, the rest falls below a tenth on step 18, well within these 40.
    for (int i = 0; i < 40; ++i)
        dragger().glideStep(1 / 60.0f);
    EXPECT_NEAR(position().x, 125, 0.1);
}

// A box wider than its area exchanges the bounds: the sprite must keep covering the area.
TEST_F(DragTest, PictureLargerThanItsAreaKeepsCoveringIt) {
    ActionProperties* drag = areaRecord(SpriteDragger::kRestricted, 0);
    // The area is 20 points wide and the sprite 50, so the usual bounds cross: 100 + 25 = 125 on
    // the left and 120 - 25 = 95 on the right.
    drag->constraintMin = Point(100, 100);
    drag->constraintMax = Point(120, 300);
    sprite->node()->setPosition(Point(110, 568));
    Touch* finger = press(Point(110, 568));
    // Left and right bounds become 95 and 125: the centre may sit anywhere between them.
    dragTo(finger, Point(140, 568), drag);
    EXPECT_EQ(position().x, 125);
    // The finger moves back by 10 and the sprite with it, from the held 125 to 115. What the
    // finger overshot at the bound does not have to be made up first.
    dragTo(finger, Point(130, 568), drag);
    EXPECT_EQ(position().x, 115);
    dragTo(finger, Point(60, 568), drag);
    EXPECT_EQ(position().x, 95);
}

TEST_F(DragTest, TurnedPictureIsHeldByItsBoundingBox) {
    ActionProperties* drag = areaRecord(SpriteDragger::kRestricted, 0);
    // A square of 50 turned by 45 degrees has a bounding box about 70.7 wide, so the centre is
    // held at about 135.4 instead of 125.
    sprite->node()->setRotation(45);
    sprite->node()->setPosition(kAreaMiddle);
    Touch* finger = press(kAreaMiddle);
    dragTo(finger, Point(0, 568), drag);
    // Half the turned box is 25 * sqrt(2).
    EXPECT_NEAR(position().x, 100 + 25 * std::sqrt(2.0f), 1e-3);
}

struct GlideCase {
    const char* name;
    int restrictedType;
    float margin;
    float divisor;
    Point velocity;
    // The expected step, the velocity divided by the divisor with its sign turned: (-10, 20) with
    // 5 moves the sprite by (2, -4).
    Point moved;
    // What remains of the way afterwards, here (-8, 16).
    Point left;
};

void PrintTo(const GlideCase& c, std::ostream* out) {
    *out << c.name;
}

class GlideTest : public DragTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(GlideTest, OneFrameCoversItsShareOfTheWay) {
    const GlideCase& c = GetParam();
    ActionProperties* drag = areaRecord(c.restrictedType, c.margin);
    drag->bounceBackSpeed = c.divisor;
    // Set directly, so that a step can be tested without a drag. The sprite starts at (200, 300),
    // as the expectations below show, which is outside the area: the step follows the stored way
    // and does not work it out from the position.
    dragger().glideVelocity = c.velocity;
    dragger().glideStep(1 / 60.0f);
    EXPECT_NEAR(position().x, 200 + c.moved.x, 1e-4);
    EXPECT_NEAR(position().y, 300 + c.moved.y, 1e-4);
    EXPECT_NEAR(dragger().glideVelocity.x, c.left.x, 1e-4);
    EXPECT_NEAR(dragger().glideVelocity.y, c.left.y, 1e-4);
}

// For the unrestricted kind one axis beyond the margin stops the whole glide: in (-10, 20) the 20
// exceeds 10, so x stays as well. The magnetic case has a margin of 0, which its 1 point already
// exceeds.
INSTANTIATE_TEST_SUITE_P(
    Divisors, GlideTest,
    ::testing::Values(
        GlideCase{"RestrictedFifth", SpriteDragger::kRestricted, 10, 5, {-10, 20}, {2, -4}, {-8, 16}},
        GlideCase{"RestrictedHalf", SpriteDragger::kRestricted, 10, 2, {-10, 20}, {5, -10}, {-5, 10}},
        // A broken divisor brings the sprite home at once.
        GlideCase{"BrokenDivisor", SpriteDragger::kRestricted, 10, 0, {-10, 20}, {10, -20}, {0, 0}},
        // The last tenth of a point is dropped.
        GlideCase{"LastTenthDropped", SpriteDragger::kRestricted, 10, 5, {0.12f, 0}, {-0.024f, 0}, {0, 0}},
        // Other kinds glide only while within the margin.
        GlideCase{
            "UnrestrictedWithinMargin", SpriteDragger::kUnrestricted, 10, 5, {-10, 5}, {2, -1}, {-8, 4}},
        GlideCase{
            "UnrestrictedBeyondMargin", SpriteDragger::kUnrestricted, 10, 5, {-10, 20}, {0, 0}, {-10, 20}},
        GlideCase{"MagneticStays", SpriteDragger::kMagnetic, 0, 5, {-1, 0}, {0, 0}, {-1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct OverAreaCase {
    const char* name;
    int restrictedType;
    Point at;
    // The full offset from the nearest bound, not cut to the margin as after a restricted drag: x
    // 100 gives 100 - 125 = -25, and (300, 300) gives (300 - 275, 300 - 493) = (25, -193).
    Point way;
    // Expected for the two freezing kinds when the sprite lies within the margin; the plain
    // magnetic kind gets its way back without freezing.
    bool freezes;
};

void PrintTo(const OverAreaCase& c, std::ostream* out) {
    *out << c.name;
}

class OverAreaTest : public DragTest, public ::testing::WithParamInterface<OverAreaCase> {};

TEST_P(OverAreaTest, WayBackIntoTheAreaAndFreezingWithinTheMargin) {
    const OverAreaCase& c = GetParam();
    ActionProperties* drag = areaRecord(c.restrictedType, 10);
    sprite->node()->setPosition(c.at);
    dragger().setOverArea(drag);
    EXPECT_EQ(dragger().glideVelocity, Point()) << "a record that does not run leaves the sprite alone";
    EXPECT_FALSE(dragger().frozen);

    // The same call on the same sprite now takes effect, so the running flag alone makes the
    // difference.
    drag->isRunning = true;
    dragger().setOverArea(drag);
    EXPECT_EQ(dragger().glideVelocity, c.way);
    EXPECT_EQ(dragger().frozen, c.freezes);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OverAreaTest,
    ::testing::Values(
        OverAreaCase{"RestrictedOutside", SpriteDragger::kRestricted, {100, 568}, {-25, 0}, false},
        OverAreaCase{"FreezeOutsideTheMargin", SpriteDragger::kFreeze, {100, 568}, {-25, 0}, false},
        OverAreaCase{"FreezeWithinTheMargin", SpriteDragger::kFreeze, {120, 568}, {-5, 0}, true},
        OverAreaCase{
            "MagneticFreezeWithinTheMargin", SpriteDragger::kMagneticFreeze, {200, 650}, {0, 7}, true},
        OverAreaCase{"MagneticWithinTheMargin", SpriteDragger::kMagnetic, {120, 568}, {-5, 0}, false},
        OverAreaCase{"FreezeFarAway", SpriteDragger::kFreeze, {300, 300}, {25, -193}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragTest, WayBackFromSetOverAreaIsGlidedByARestrictedDrag) {
    ActionProperties* drag = areaRecord(SpriteDragger::kRestricted, 10);
    drag->isRunning = true;
    // 25 points outside, beyond the margin of 10: a restricted drag glides the sprite home even
    // from there, and no finger is involved. The rest falls below a tenth on step 25 of the 60.
    sprite->node()->setPosition(Point(100, 568));
    dragger().setOverArea(drag);
    for (int i = 0; i < 60; ++i)
        dragger().glideStep(1 / 60.0f);
    EXPECT_NEAR(position().x, 125, 0.1);
}

// Areas are turned over with the window's height, as the rest of the page's positions: in a
// portrait window of 768 x 1024 the same area holds the centre within y 749..899.
TEST_F(DragTest, AreaFollowsTheHeightOfAPortraitWindow) {
    GLView* view = Director::getInstance()->getOpenGLView();
    // Size and policy are remembered because the view is changed for this test; they are put back
    // before the results are compared.
    const Size design = view->getDesignResolutionSize();
    const int policy = view->getResolutionPolicy();
    view->setDesignResolutionSize(768, 1024, kResolutionShowAll);
    ActionProperties* drag = areaRecord(SpriteDragger::kRestricted, 10);
    // The area's middle in the taller window: 1024 - 200 = 824.
    const Point middle(200, 824);
    sprite->node()->setPosition(middle);
    Touch* finger = press(middle);
    dragTo(finger, Point(200, 1000), drag);
    const Point top = position();
    dragTo(finger, Point(200, 600), drag);
    const Point bottom = position();
    view->setDesignResolutionSize(design.width, design.height, policy);
    // The bounds of 749 and 899 widened by the margin of 10.
    EXPECT_EQ(top, Point(200, 909));
    EXPECT_EQ(bottom, Point(200, 739));
}
