/*
 * Checks the walk that offers a finger's events to the sprites under it. The dispatcher keeps its
 * targets sorted topmost first and offers each one numbered triggers in a fixed order; the first
 * sprite that starts something ends a down. Sprites hit on the way hold the finger and are
 * monitored, and moves and releases then depend on that. The sprites here record each offer in a
 * log and react only to the triggers in reactsTo, so a test sends down, move and up and compares
 * the log. Swipe tests also need the clock moved by hand, since speed comes from the time between
 * events.
 */
#include "InputTestSupport.h"

#include "engine/input/TouchDispatcher.h"

#include <algorithm>

using namespace engine;

namespace {
using Triggers = std::vector<int>;

class TouchWalkTest : public InputTest {};

// Three sprites under one finger: 1 on the top layer, then 3 and 2 on the same layer and depth
// (3 registered later, so it comes first).
struct StopCase {
    const char* name;
    // Tag 0 belongs to no sprite, so with it nothing reacts.
    int reactingTag;
    int reactingTrigger;
    Triggers toTop, toMiddle, toBottom;
};

// 45 is the first finger and 0 the down, which is offered twice. A sprite that starts on the first
// 0 is not offered the second, so its list ends at {45, 0} and the sprites below get nothing.
const StopCase kStopCases[] = {
    {"nothing starts: every sprite gets first finger and both downs",
     0,
     0,
     {45, 0, 0},
     {45, 0, 0},
     {45, 0, 0}},
    {"top starts on first finger", 1, 45, {45}, {}, {}},
    {"top starts on down", 1, 0, {45, 0}, {}, {}},
    {"middle starts on down", 3, 0, {45, 0, 0}, {45, 0}, {}},
    {"bottom starts on down", 2, 0, {45, 0, 0}, {45, 0, 0}, {45, 0}},
};
} // namespace

TEST_F(TouchWalkTest, DownIsOfferedTopmostFirstAndStopsAtTheFirstObjectThatStarts) {
    for (const StopCase& c : kStopCases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The cases reuse the tags 1 to 3, so targets, monitored touches and log all start empty
        // each time.
        dispatcher->removeAllObjects();
        dispatcher->removeAllObjectInMonitoringTouches();
        RecordingSprite* top = addSprite(1, Point(300, 300), 2, 0);
        RecordingSprite* bottom = addSprite(2, Point(300, 300), 1, 4);
        RecordingSprite* middle = addSprite(3, Point(300, 300), 1, 4);
        for (RecordingSprite* s : {top, bottom, middle})
            if (s->getTag() == c.reactingTag) s->reactsTo = {c.reactingTrigger};

        // The order is settled before any touch. Top wins by its layer; the other two tie on layer
        // 1 and depth 4, and the one registered later goes first, so tag 3 precedes tag 2.
        ASSERT_EQ(dispatcher->getTargets().size(), 3u);
        EXPECT_EQ(dispatcher->getTargets()[0].get(), top);
        EXPECT_EQ(dispatcher->getTargets()[1].get(), middle);
        EXPECT_EQ(dispatcher->getTargets()[2].get(), bottom);

        Touch* touch = newTouch(1, Point(310, 290));
        down(touch);
        EXPECT_EQ(offersTo(1), c.toTop);
        EXPECT_EQ(offersTo(3), c.toMiddle);
        EXPECT_EQ(offersTo(2), c.toBottom);
        // Whatever it answered, the top sprite holds the finger and follows it.
        EXPECT_TRUE(top->hasTouchId(touch));
        EXPECT_TRUE(dispatcher->isMonitoringTouchesOfObject(top));
        // Cancelling frees the finger without a release walk, so no holder is carried into the
        // next case.
        dispatcher->touchesCancelled({touch});
    }
}

TEST_F(TouchWalkTest, TouchesOutsideASpriteOrOnAHiddenOneReachTheOneBelow) {
    RecordingSprite* top = addSprite(1, Point(300, 300), 2, 0, 50);
    RecordingSprite* below = addSprite(2, Point(300, 300), 0, 0, 200);
    // Both sprites start on the down, so whichever is reached first ends the walk. An empty list
    // for the top one therefore means that it was passed over, not that it declined.
    top->reactsTo = below->reactsTo = {0};

    Touch* outside = newTouch(1, Point(340, 300)); // 15 points right of the small sprite
    down(outside);
    EXPECT_TRUE(offersTo(1).empty());
    EXPECT_EQ(offersTo(2), (Triggers{45, 0}));
    up(outside);

    log.clear();
    top->node()->setVisible(false);
    Touch* hidden = newTouch(2, Point(300, 300));
    down(hidden);
    EXPECT_TRUE(offersTo(1).empty());
    EXPECT_FALSE(top->hasTouchId(hidden));
    up(hidden);

    log.clear();
    top->node()->setVisible(true);
    // Full transparency counts like being hidden: the sprite is visible again, yet the finger goes
    // past it.
    top->node()->setOpacity(0);
    Touch* clear = newTouch(3, Point(300, 300));
    down(clear);
    EXPECT_TRUE(offersTo(1).empty());
    up(clear);
}

namespace {
struct TapCase {
    const char* name;
    float scale;
    float moveBy; // screen points
    bool isTap;
};

// The distance is divided by the sprite's scale before it is compared with 10. At scale 2, 11
// points are 5.5 units and still a tap, while 21 points are 10.5 units and a move.
const TapCase kTapCases[] = {
    {"9 units is still a tap", 1, 9, true},
    {"11 units is a move", 1, 11, false},
    {"the threshold is in the picture's units: 11 points at scale 2 are 5.5", 2, 11, true},
    {"21 points at scale 2 are a move", 2, 21, false},
};
} // namespace

TEST_F(TouchWalkTest, AMoveBelowTenNodeUnitsIsStillATap) {
    for (const TapCase& c : kTapCases) {
        SCOPED_TRACE(c.name);
        log.clear();
        dispatcher->removeAllObjects();
        // The tag is made from the case's numbers, 91, 111, 112 and 212, so each case reads only
        // its own sprite's offers.
        RecordingSprite* sprite = addSprite(int(c.moveBy * 10 + c.scale), Point(500, 400));
        sprite->node()->setScale(c.scale);
        // Starting on the tap (30) ends the sprite's turn, so the released-on trigger (21) that
        // would follow is not offered. That is why exactly one of the two is expected per case.
        sprite->reactsTo = {30, 21};
        const int tag = sprite->getTag();

        Touch* touch = newTouch(1, Point(500, 400));
        down(touch);
        advance(0.1);
        move(touch, Point(500 + c.moveBy, 400));
        EXPECT_EQ(dispatcher->isTouchMoving(touch), !c.isTap);
        up(touch);

        Triggers offers = offersTo(tag);
        const bool movedOffered = std::count(offers.begin(), offers.end(), 1) == 1;
        const bool tapOffered = std::count(offers.begin(), offers.end(), 30) == 1;
        const bool releasedOn = std::count(offers.begin(), offers.end(), 21) == 1;
        EXPECT_EQ(tapOffered, c.isTap);
        EXPECT_EQ(movedOffered, !c.isTap);
        EXPECT_EQ(releasedOn, !c.isTap);
        EXPECT_FALSE(sprite->hasTouchId(touch));
        EXPECT_FALSE(dispatcher->isTouchMoving(touch));
        EXPECT_FALSE(dispatcher->isMonitoringTouchesOfObject(sprite));
    }
}

namespace {
struct SwipeCase {
    const char* name;
    Point by;
    double seconds;
    Triggers swipes;
};

// 42 is right, 41 left, 43 up, 44 down, and 40 any direction, offered after the particular one.
// 2000 points a second are a swipe and 1000 are not. The diagonal is fast enough at about 2828 but
// has no larger axis, so only 40 remains. With no time elapsed there is no speed to work out.
const SwipeCase kSwipeCases[] = {
    {"100 right in 0.05 s (2000/s)", Point(100, 0), 0.05, {42, 40}},
    {"100 left in 0.05 s", Point(-100, 0), 0.05, {41, 40}},
    {"100 up in 0.05 s", Point(0, 100), 0.05, {43, 40}},
    {"100 down in 0.05 s", Point(0, -100), 0.05, {44, 40}},
    {"100 right in 0.1 s (1000/s) is no swipe", Point(100, 0), 0.1, {}},
    {"diagonal: no direction, only any-direction", Point(100, 100), 0.05, {40}},
    {"no time since the last event: speed unknown, no swipe", Point(100, 0), 0.0, {}},
};

// Keeps only the swipe triggers in their order, so down and move offers do not disturb the
// comparison.
Triggers swipesIn(const Triggers& offers) {
    Triggers result;
    for (int t : offers)
        if (t >= 40 && t <= 44) result.push_back(t);
    return result;
}
} // namespace

TEST_F(TouchWalkTest, SwipesFollowTheSpeedSinceTheLastEvent) {
    for (const SwipeCase& c : kSwipeCases) {
        SCOPED_TRACE(c.name);
        log.clear();
        dispatcher->removeAllObjects();
        // At 400 across, the sprite still contains the finger after a move of 100 points.
        addSprite(1, Point(500, 400), 0, 0, 400);
        Touch* touch = newTouch(1, Point(500, 400));
        down(touch);
        advance(c.seconds);
        move(touch, Point(500, 400) + c.by);
        EXPECT_EQ(swipesIn(offersTo(1)), c.swipes);
        up(touch);
    }
}

TEST_F(TouchWalkTest, SpeedIsMeasuredFromTheLastEventOfAnyTouch) {
    addSprite(1, Point(500, 400), 0, 0, 400);
    Touch* first = newTouch(1, Point(500, 400));
    Touch* second = newTouch(2, Point(300, 300));
    down(first);
    advance(0.5);
    // Another finger's event resets the clock of the swipe.
    down(second);
    advance(0.05);
    // Since the second finger's down only 0.05 s have passed, so 100 points make 2000 a second and
    // a swipe. Counted from the first finger's own down it would be 0.55 s, about 182 a second and
    // no swipe.
    move(first, Point(600, 400));
    EXPECT_EQ(swipesIn(offersTo(1)), (Triggers{42, 40}));
    dispatcher->touchesCancelled({first, second});
}

TEST_F(TouchWalkTest, TimeDifferenceBorrowsFromTheSeconds) {
    // 100 - 900000 microseconds is negative, so one second is borrowed: 1000100 - 900000 = 100100,
    // and the seconds become 10 - 8 - 1 = 1. The return value is the whole difference in
    // microseconds, 1100100.
    TimeOfDay end{10, 100};
    TimeOfDay start{8, 900000};
    TimeOfDay result;
    EXPECT_EQ(LumekoTouchDispatcher::timeval_diff(&result, &end, &start), 1100100);
    EXPECT_EQ(result.seconds, 1);
    EXPECT_EQ(result.microseconds, 100100);
    // The result may be null when only the returned difference is wanted.
    EXPECT_EQ(LumekoTouchDispatcher::timeval_diff(nullptr, &start, &start), 0);
}

namespace {
struct ReleaseCase {
    const char* name;
    bool withDrag;
    std::set<int> reactsTo;
    Point upAt;
    // The order matters: tap (30), released on the sprite (21), touch ended (2), released away
    // (22). A finger that moved gets 1 and no tap. With a drag record, 30 and 2 are offered once
    // up front; if the tap starts something, the sprite lets go at once with 3001 and the rest is
    // left out, otherwise the plain sequence follows.
    Triggers expected;
};

// After its own part of the walk, a sprite that still holds the finger is offered released-away.
const ReleaseCase kReleaseCases[] = {
    {"tap on a plain sprite", false, {}, Point(500, 400), {45, 0, 0, 30, 21, 2, 22}},
    {"moved off and lifted outside", false, {}, Point(700, 400), {45, 0, 0, 1, 22, 2, 22}},
    {"a draggable sprite that takes the tap lets go at once",
     true,
     {30},
     Point(500, 400),
     {45, 0, 0, 30, 3001}},
    {"a draggable sprite that ignores it goes on like a plain one",
     true,
     {},
     Point(500, 400),
     {45, 0, 0, 30, 2, 30, 21, 2, 22, 3001}},
};
} // namespace

TEST_F(TouchWalkTest, ReleaseTriggersDependOnWhereTheFingerIsAndWhetherItMoved) {
    for (const ReleaseCase& c : kReleaseCases) {
        SCOPED_TRACE(c.name);
        log.clear();
        dispatcher->removeAllObjects();
        RecordingSprite* sprite = addSprite(1, Point(500, 400));
        // Small, far off and on a higher layer, this sprite is never under the finger. It shows
        // what the release offers to sprites that do not hold the touch.
        addSprite(9, Point(100, 100), 2, 0, 10);
        if (c.withDrag) sprite->getActions().push_back(record(ActionTypeDrag, 1));
        sprite->reactsTo = c.reactsTo;
        Touch* touch = newTouch(1, Point(500, 400));
        down(touch);
        // Only the case that ends elsewhere moves. 200 points in 0.5 s are 400 a second, too slow
        // to add swipe triggers to the list.
        if (c.upAt.x != 500) {
            advance(0.5);
            move(touch, c.upAt);
            moveTo(touch, c.upAt);
        }
        up(touch);
        Triggers offers = offersTo(1);
        // Letting go of the last finger is the sprite's own trigger.
        offers.erase(std::remove(offers.begin(), offers.end(), int(TriggerLastTouchReleased)), offers.end());
        // Passing over a sprite is reported separately from the release, so it is taken out as
        // well before the comparison.
        offers.erase(std::remove(offers.begin(), offers.end(), int(TriggerFingerOver)), offers.end());
        EXPECT_EQ(offers, c.expected);
        // Every sprite the finger was never on hears that it was released away from it.
        EXPECT_EQ(offersTo(9), (Triggers{22}));
        EXPECT_FALSE(sprite->hasTouchId(touch));

        sprite->getActions().clear();
    }
}

TEST_F(TouchWalkTest, MovesReachOnlyTheSpriteTheFingerBeganOn) {
    RecordingSprite* start = addSprite(1, Point(300, 400));
    RecordingSprite* other = addSprite(2, Point(500, 400));
    start->reactsTo = {1};
    Touch* touch = newTouch(1, Point(300, 400));
    down(touch);
    advance(0.5);
    // 180 points in 0.5 s are 360 a second, so this is a plain move without swipe triggers.
    move(touch, Point(480, 400));
    EXPECT_EQ(offersTo(2), (Triggers{14})); // the finger passes over it, nothing more
    EXPECT_EQ(offersTo(1).back(), int(TriggerTouchMoved));
    EXPECT_FALSE(other->hasTouchId(touch));
    up(touch);
}

// Malformed input through the engine's dispatcher, as a host would deliver it.
TEST_F(TouchWalkTest, BadEventsLeaveTheRoutingIntact) {
    engine::TouchDispatcher engineTouches;
    engineTouches.addStandardDelegate(dispatcher, 0);
    RecordingSprite* left = addSprite(1, Point(200, 400));
    RecordingSprite* right = addSprite(2, Point(600, 400));

    // Two fingers in one event, one on each sprite.
    const int ids[] = {4, 7};
    const float xs[] = {200, 600};
    const float ys[] = {400, 400};
    engineTouches.handleTouchesBegin(2, ids, xs, ys);
    ASSERT_EQ(left->getTouches().size(), 1u);
    ASSERT_EQ(right->getTouches().size(), 1u);
    EXPECT_NE(left->getTouches()[0], right->getTouches()[0]);

    // Unknown ids, a cancel without a down, an end without a down: nothing happens.
    log.clear();
    const int unknown[] = {99};
    // The count of 1 limits the read to the first coordinate, which lies on the left sprite. An
    // event routed by position instead of by id would show up in the log there.
    engineTouches.handleTouchesMove(1, unknown, xs, ys);
    engineTouches.handleTouchesCancel(1, unknown, xs, ys);
    engineTouches.handleTouchesEnd(1, unknown, xs, ys);
    // A count of 0 comes with null arrays, so nothing may be read from them.
    engineTouches.handleTouchesEnd(0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(left->getTouches().size(), 1u);

    // The real fingers still end normally.
    engineTouches.handleTouchesEnd(2, ids, xs, ys);
    EXPECT_TRUE(left->getTouches().empty());
    EXPECT_TRUE(right->getTouches().empty());
    for (int tag : {1, 2}) {
        Triggers offers = offersTo(tag);
        EXPECT_EQ(std::count(offers.begin(), offers.end(), int(TriggerTap)), 1) << "sprite " << tag;
    }
    // The engine's dispatcher is local to the test, so the delegate is taken out before it goes.
    engineTouches.removeDelegate(dispatcher);
}

TEST_F(TouchWalkTest, CancelDropsTheTouchWithoutTouchTriggers) {
    RecordingSprite* sprite = addSprite(1, Point(500, 400));
    Touch* touch = newTouch(1, Point(500, 400));
    down(touch);
    log.clear();
    // The log was cleared after the down, so what follows comes from the cancel alone.
    dispatcher->touchesCancelled({touch});
    EXPECT_FALSE(sprite->hasTouchId(touch));
    // Only the sprite's own last-finger trigger, none of the touch triggers.
    EXPECT_EQ(offersTo(1), (Triggers{int(TriggerLastTouchReleased)}));
    // A second cancel of the same touch changes nothing.
    log.clear();
    dispatcher->touchesCancelled({touch});
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchWalkTest, ObjectsThatStopBeingTargetsAreNoLongerFollowed) {
    RecordingSprite* kept = addSprite(1, Point(500, 400));
    RecordingSprite* removed = addSprite(2, Point(500, 400), 1);
    Touch* touch = newTouch(1, Point(500, 400));
    down(touch);
    ASSERT_TRUE(dispatcher->isMonitoringTouchesOfObject(removed));
    // Neither sprite reacted to the down, so both hold the finger. Removing one ends the
    // monitoring for that one only.
    dispatcher->removeObject(removed);
    EXPECT_FALSE(dispatcher->isMonitoringTouchesOfObject(removed));
    EXPECT_TRUE(dispatcher->isMonitoringTouchesOfObject(kept));
    // Leaving the page lets go of everything it followed.
    dispatcher->removeAllObjects();
    EXPECT_FALSE(dispatcher->isMonitoringTouchesOfObject(kept));
    log.clear();
    up(touch);
    // No release triggers; the page's sprites still let go of the finger.
    EXPECT_EQ(offersTo(1), (Triggers{int(TriggerLastTouchReleased)}));
    EXPECT_EQ(offersTo(2), (Triggers{int(TriggerLastTouchReleased)}));
}

TEST_F(TouchWalkTest, AWalkPassesOverObjectsRemovedWhileItRuns) {
    RecordingSprite* top = addSprite(1, Point(500, 400), 2);
    addSprite(2, Point(500, 400), 1);
    addSprite(3, Point(500, 400), 0);
    // The top sprite's down takes the middle one off the page, as a page action can.
    top->onOffer = [this](int trigger) {
        if (trigger != TriggerTouchBegan) return;
        // The page looks the sprite up by its tag, so the dispatcher has to be told before the
        // page gives it up.
        dispatcher->removeObject(page->objectWithTag(2, -1));
        page->removeObjectWithTag(2, -1);
    };
    Touch* touch = newTouch(1, Point(500, 400));
    down(touch);
    // The sprite is gone before its turn comes, so it is offered nothing, not even the first
    // finger, while the one below it gets the complete down.
    EXPECT_TRUE(offersTo(2).empty());
    EXPECT_EQ(offersTo(3), (Triggers{45, 0, 0}));

    // Leaving the page in the middle of a release ends the walk there.
    log.clear();
    // This replaces the earlier callback, so the release runs without the removal above. The tap
    // of the top sprite now empties the target list while the walk is still in it.
    top->onOffer = [this](int trigger) {
        if (trigger == TriggerTap) page->unregisterObjectsWithTouchDispatcher();
    };
    up(touch);
    // The lower sprite, which held the finger too, is not walked to any more (no tap for it); it
    // only hears the release-away of holders from the top sprite's turn and lets go.
    EXPECT_EQ(offersTo(3), (Triggers{int(TriggerReleasedAway), int(TriggerLastTouchReleased)}));
    EXPECT_FALSE(top->hasTouchId(touch));
}

TEST_F(TouchWalkTest, PinchableSpritesTakeASecondFinger) {
    RecordingSprite* sprite = addSprite(1, Point(500, 400), 0, 0, 300);
    ActionProperties* drag = record(ActionTypeDrag, 1);
    sprite->getActions().push_back(drag);
    Touch* a = newTouch(1, Point(450, 400));
    Touch* b = newTouch(2, Point(550, 400));
    Touch* c = newTouch(3, Point(500, 450));
    // Both fingers arrive in one event and both lie on the sprite, so the count of one comes from
    // the missing pinch flags and not from a miss.
    dispatcher->touchesBegan({a, b});
    EXPECT_EQ(sprite->getTouches().size(), 1u) << "without pinch flags one finger is held";

    // The first two fingers are let go before the flag changes, so the next down fills an empty
    // list.
    dispatcher->touchesCancelled({a, b});
    drag->pinchScale = true;
    dispatcher->touchesBegan({a, b, c});
    // A pinch holds two fingers at most: the third is on the sprite too but is not taken. The
    // second one sets pinchStart, so the next drag step takes its start values.
    EXPECT_EQ(sprite->getTouches(), (std::vector<Touch*>{a, b}));
    EXPECT_TRUE(sprite->dragger().pinchStart);
    dispatcher->touchesCancelled({a, b, c});
}
