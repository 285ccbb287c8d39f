/*
 * Checks the dragger's own rules on a bare probe: how far a move carries the sprite, which
 * triggers and records move it at all, whose position a drag starts from, and when a spring counts
 * as overstretched. Each test puts a finger on the probe, runs single activations and compares
 * positions, so every step's result can be worked out by hand.
 */
#include "DragTestSupport.h"

#include "engine/scene/Node.h"

using namespace engine;

// A drag as the book document writes it: no area, no margin.
TEST_F(DragTest, BookDragFollowsTheFingerExactlyAndNeverGlidesOrFreezes) {
    ActionProperties* drag = dragRecord();
    Touch* finger = press(Point(210, 310));
    const Point path[] = {{230, 300}, {260, 280}, {-40, 900}, {1200, -50}, {400, 500}};
    for (Point to : path) {
        Point before = position();
        // Taken before dragTo changes the finger's location. The first step, (210, 310) to (230,
        // 300), gives (20, -10) and brings the sprite from (200, 300) to (220, 290); the 10-point
        // offset to the finger stays the same, even outside the page.
        Point delta = to - finger->getLocation();
        dragTo(finger, to, drag);
        EXPECT_FLOAT_EQ(position().x, before.x + delta.x);
        EXPECT_FLOAT_EQ(position().y, before.y + delta.y);
        EXPECT_TRUE(dragger().dragPositionSet);
        EXPECT_EQ(dragger().glideVelocity, Point());
    }
    activate(TriggerTouchEnded, drag, finger);
    // A held sprite does not glide, so the finger has to be gone before the glide steps below can
    // prove anything.
    sprite->deleteTouchId(finger);
    Point released = position();
    for (int i = 0; i < 10; ++i)
        dragger().glideStep(1 / 60.0f);
    EXPECT_EQ(position(), released);
    EXPECT_FALSE(dragger().frozen);
    EXPECT_FALSE(dragger().stateChangePending);
}

TEST_F(DragTest, OnlyMovesOfADragRecordMoveTheSprite) {
    ActionProperties* drag = dragRecord();
    Touch* finger = press(Point(200, 300));
    // The finger moves once, by (40, 30), and that step stays on the touch through all the
    // activations below. The last one uses it to reach (240, 330), which shows that the earlier
    // ones had a movement to apply and refused it.
    moveTouch(finger, Point(240, 330));
    for (int trigger : {TriggerTouchBegan, TriggerTouchEnded, TriggerReleasedOn, TriggerFirstTouch}) {
        activate(trigger, drag, finger);
        EXPECT_EQ(position(), Point(200, 300)) << "trigger " << trigger;
    }
    drag->type = ActionTypeConstraintDrag;
    activate(TriggerTouchMoved, drag, finger);
    EXPECT_EQ(position(), Point(200, 300));
    // A move offered without a touch has no way to go.
    drag->type = ActionTypeDrag;
    activate(TriggerTouchMoved, drag, nullptr);
    EXPECT_EQ(position(), Point(200, 300));
    activate(TriggerTouchMoved, drag, finger);
    EXPECT_EQ(position(), Point(240, 330));
}

// The target lends its place; the dragging sprite is the one that moves.
TEST_F(DragTest, DragOfAnotherTargetMovesTheDraggingSpriteFromTheTargetsPlace) {
    DragProbe* other = addSprite(2, Point(500, 500));
    ActionProperties* drag = dragRecord();
    drag->targetTag = 2;
    Touch* finger = press(Point(200, 300));
    dragTo(finger, Point(210, 305), drag);
    // The target's (500, 500) plus the finger's step of (10, 5).
    EXPECT_EQ(position(), Point(510, 505));
    EXPECT_EQ(other->node()->getPosition(), Point(500, 500));

    drag->targetTag = 9;
    dragTo(finger, Point(260, 305), drag);
    EXPECT_EQ(position(), Point(510, 505)) << "a missing target moves nothing";
}

TEST_F(DragTest, ASpriteWithABodyIsLeftToItsBodyAndNotMovedByTheFinger) {
    // The page simulates no physics: there is no finger joint to pull with either.
    sprite->setHasBody(true);
    ActionProperties* drag = dragRecord();
    Touch* finger = press(Point(200, 300));
    activate(TriggerTouchBegan, drag, finger);
    // Two steps of 50 points each would carry a sprite without a body to (300, 300).
    dragTo(finger, Point(250, 300), drag);
    dragTo(finger, Point(300, 300), drag);
    EXPECT_EQ(position(), Point(200, 300));
}

TEST_F(DragTest, SpringIsExceededOnlyBeyondItsElasticity) {
    dragger().setSpringStartPosition();
    EXPECT_EQ(dragger().springStartPosition, Point(200, 300));
    sprite->node()->setPosition(Point(230, 340)); // 50 away
    EXPECT_TRUE(dragger().isExceedSpring(nullptr)) << "without a spring any pull is too far";

    records.push_back(std::make_unique<ActionProperties>());
    ActionProperties* spring = records.back().get();
    spring->type = ActionTypeSpring;
    spring->elasticity = 50;
    sprite->getActions().push_back(spring);
    struct Case {
        Point at;
        bool exceeds;
    };
    // The reach itself is still allowed: (230, 340) is exactly 50 from the start (30 across, 40
    // up), while (231, 340) is about 50.6 away and exceeds it. The last two cases check the same
    // limit to the left, at 50 and 51.
    for (Case c : {Case{{200, 300}, false}, Case{{230, 340}, false}, Case{{231, 340}, true},
                   Case{{150, 300}, false}, Case{{149, 300}, true}}) {
        sprite->node()->setPosition(c.at);
        EXPECT_EQ(dragger().isExceedSpring(spring), c.exceeds) << c.at.x << "," << c.at.y;
    }
    // The spring counts only in the states it is written for.
    spring->localState = 2;
    // Only 1 point from the start, so the answer comes from the state and not the distance: a
    // spring that does not apply counts like no spring.
    sprite->node()->setPosition(Point(201, 300));
    EXPECT_TRUE(dragger().isExceedSpring(spring));
}
