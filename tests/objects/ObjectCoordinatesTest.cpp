/*
 * Checks how objects translate authored coordinates into engine positions, and how they keep track
 * of the actions they run. The coordinate tests place probe sprites of known size on a page,
 * convert a point and compare it with a hand-worked result; scale, anchor, parent and direction of
 * y are varied one after another. The action tests give an object a bare node and start long
 * delays on it. They then compare two records of the same fact: the actions running on the node,
 * and the object's own books with the isRunning flag of each action record.
 */
#include "tests/support/RuntimeTestSupport.h"

#include "engine/actions/DelayTime.h"
#include "engine/scene/Scene.h"
#include "player/book/LumekoPage.h"
#include "player/objects/LumekoObject.h"

#include <cmath>

using namespace engine;

namespace {
void expectNear(Point actual, Point expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Where a node's picture corners are on screen.
std::vector<Point> corners(Node* node) {
    // The corners come in a fixed order, bottom left, bottom right, top left, top right, so two
    // results can be compared index by index. They include the node's position, scale, rotation
    // and anchor.
    Size s = node->getContentSize();
    return {node->convertToWorldSpace(Point(0, 0)), node->convertToWorldSpace(Point(s.width, 0)),
            node->convertToWorldSpace(Point(0, s.height)),
            node->convertToWorldSpace(Point(s.width, s.height))};
}

class ObjectCoordinatesTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        page = RefPtr<LumekoPage>::adopt(new LumekoPage(0, false, 2, 0, 2, 2));
    }
    void TearDown() override {
        page = nullptr;
        RuntimeTest::TearDown();
    }
    // Gives the sprite its page but does not add it there. A sprite that is to be found as a
    // parent by its tag must also go through addObjectToPage; a parent tag of -1 means no parent.
    ProbeSprite* onPage(int tag, float w, float h, int parentTag = -1) {
        ProbeSprite* sprite = ProbeSprite::create(tag, w, h);
        sprite->setPage(page.get());
        sprite->setParentTag(parentTag);
        return sprite;
    }
    RefPtr<LumekoPage> page;
};
} // namespace

TEST_F(ObjectCoordinatesTest, AuthoredCentreBecomesEnginePositionForEachAnchor) {
    struct Case {
        Point engineAnchor;
        Point expected;
    };
    // A 100 x 50 picture whose centre is authored at (200, 100) on a 768-point-high window.
    const Case cases[] = {
        {{0.5f, 0.5f}, {200, 668}},
        {{0, 0}, {150, 643}},
        {{1, 1}, {250, 693}},
        {{0, 1}, {150, 693}},
    };
    // The centre maps to (200, 768 - 100) = (200, 668). The position then moves from the centre to
    // the anchor: for anchor (0, 0) it is 200 - 50 = 150 and 668 - 25 = 643.
    for (const Case& c : cases) {
        ProbeSprite* sprite = onPage(1, 100, 50);
        sprite->node()->setAnchorPoint(c.engineAnchor);
        expectNear(sprite->convertToEngineCoord(Point(200, 100), false, -1), c.expected);
    }
}

TEST_F(ObjectCoordinatesTest, ChildMeasuresFromItsParentsTopEdge) {
    ProbeSprite* parent = onPage(5, 200, 100);
    // The child finds its parent by tag through the page, so the parent has to be added before the
    // child converts anything.
    page->addObjectToPage(parent, -1);
    ProbeSprite* child = onPage(6, 20, 10, 5);
    // y' = parent height - y, in the parent's node space.
    expectNear(child->convertToEngineCoord(Point(10, 20), false, -1), Point(10, 80));
    // With the anchor at the lower left corner, half the child's size comes off: 10 - 20 / 2 = 0
    // and 80 - 10 / 2 = 75.
    child->node()->setAnchorPoint(Point(0, 0));
    expectNear(child->convertToEngineCoord(Point(10, 20), false, -1), Point(0, 75));
}

TEST_F(ObjectCoordinatesTest, MissingParentPlacesAsIfThereWereNone) {
    // No object with tag 99 is on the page. The conversion falls back to the window's height and
    // logs a message that names the missing tag.
    ProbeSprite* orphan = onPage(7, 20, 10, 99);
    expectNear(orphan->convertToEngineCoord(Point(10, 20), false, -1), Point(10, kWindowHeight - 20));
    bool logged = false;
    for (const auto& call : host.calls())
        if (call.name == "printDebugLog" && call.args.size() == 2 &&
            call.args[1].find("99") != std::string::npos)
            logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(ObjectCoordinatesTest, UpwardModeIsRelativeToTheParentsAnchor) {
    ProbeSprite* parent = onPage(5, 200, 100);
    parent->node()->setAnchorPoint(Point(0.25f, 0.75f));
    page->addObjectToPage(parent, -1);
    ProbeSprite* child = onPage(6, 20, 10, 5);
    // Switches y to run upward, so the child's offset is added to the parent's anchor: 0.25 * 200
    // = 50 and 0.75 * 100 = 75, giving (60, 95). With the anchor flipped, y uses (1 - 0.75) * 100
    // = 25, giving (60, 45).
    child->setReverseCoordY(false);
    expectNear(child->convertToEngineCoord(Point(10, 20), false, -1), Point(10 + 50, 20 + 75));
    // flipAnchorY measures the parent's anchor from the top.
    expectNear(child->convertToEngineCoord(Point(10, 20), true, -1), Point(10 + 50, 20 + 25));
}

TEST_F(ObjectCoordinatesTest, LeftTopModeUsesTheFirstScale) {
    ProbeSprite* sprite = onPage(1, 100, 50);
    // The authored point is now the picture's top left corner, so half the scaled size leads to
    // the centre: 10 + 100 = 110 and 768 - 20 - 50 = 698.
    sprite->setLeftTopCoord(true);
    sprite->node()->setScale(2);
    // The base scale is captured at the first conversion and used for later ones.
    Point first = sprite->convertToEngineCoord(Point(10, 20), false, -1);
    expectNear(first, Point(10 + 100 * 0.5f * 2, kWindowHeight - 20 - 50 * 0.5f * 2));
    // Had the current scale been used, the second result would be (60, 723). It has to stay at the
    // first one, because the base scale of 2 was stored by the earlier conversion.
    sprite->node()->setScale(1);
    expectNear(sprite->convertToEngineCoord(Point(10, 20), false, -1), first);
    EXPECT_FLOAT_EQ(sprite->getBaseScaleX(), 2);
    EXPECT_FALSE(sprite->needsBaseScale());
}

TEST_F(ObjectCoordinatesTest, ActionCoordWithoutRotationIsTheScaledAnchorShift) {
    ProbeSprite* sprite = onPage(1, 100, 50);
    Node* node = sprite->node();
    node->setPosition(Point(300, 200));
    node->setScaleX(2);
    node->setScaleY(3);
    // The shift is anchor minus q times the scaled size of 200 x 150: -0.25 * 200 = -50 and 0.5 *
    // 150 = 75, so the result is (250, 275).
    node->setAnchorPoint(Point(0.25f, 1));
    // P + (w sx (a.x - q.x), h sy (a.y - q.y)) for q = (0.5, 0.5).
    expectNear(sprite->convertToActionCoord(Point(0.5f, 0.5f)), Point(300 + 200 * -0.25f, 200 + 150 * 0.5f));
}

// Moving the anchor alone would make a rotated or scaled node jump, since the engine turns and
// scales around it. setNodeAnchorPoint must therefore adjust the position too, which is seen in
// the four corners staying put.
TEST_F(ObjectCoordinatesTest, AnchorChangeKeepsARotatedScaledPictureInPlace) {
    ProbeSprite* sprite = onPage(1, 120, 80);
    Node* node = sprite->node();
    node->setPosition(Point(400, 300));
    node->setRotation(30);
    node->setScaleX(1.5f);
    node->setScaleY(0.75f);
    const std::vector<Point> before = corners(node);
    // Anchors measured from the top: (0, 0) is the engine's top-left corner (0, 1).
    sprite->setNodeAnchorPoint(Point(0, 0), true);
    expectNear(node->getAnchorPoint(), Point(0, 1));
    const std::vector<Point> after = corners(node);
    for (size_t i = 0; i < before.size(); ++i)
        expectNear(after[i], before[i], 1e-2f);

    // Starts from the anchor set above, not from the centre, and is still compared with the first
    // corners, so an error left by either change would show.
    sprite->setNodeAnchorPoint(Point(1, 0.25f), true);
    const std::vector<Point> again = corners(node);
    for (size_t i = 0; i < before.size(); ++i)
        expectNear(again[i], before[i], 1e-2f);
}

TEST_F(ObjectCoordinatesTest, ABodyKeepsTheAnchorAtTheCentre) {
    ProbeSprite* sprite = onPage(1, 120, 80);
    sprite->setHasBody(true);
    // The request for (0, 0) has no effect while the object has a body.
    sprite->setNodeAnchorPoint(Point(0, 0), false);
    expectNear(sprite->node()->getAnchorPoint(), Point(0.5f, 0.5f));
}

TEST_F(ObjectCoordinatesTest, PlainObjectTakesEveryTouchAndStartsNothing) {
    RefPtr<LumekoObject> object = makeRef<LumekoObject>();
    // This object has no node, page or actions, and the null touch and info must be tolerated.
    EXPECT_TRUE(object->containsTouchLocation(nullptr));
    EXPECT_FALSE(object->activateActionsWithInfo(0, nullptr));
    EXPECT_FALSE(object->activateActionsWithTriggerType(30));
}

// --- running-action bookkeeping ------------------------------------------------------------------

class RunningActionsTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        node = makeRef<Node>();
        object = makeRef<LumekoObject>();
        // The node is in no scene yet, so it counts as not running; the test that needs a running
        // node adds it to one.
        object->setNode(node.get());
    }
    // Does what a real start involves: sets the record's flag, runs the action on the node and
    // books it under the record. The 10 second delay does not end by itself during a test.
    Action* start(ActionProperties* properties) {
        Action* a = DelayTime::create(10);
        properties->isRunning = true;
        object->runAction(a);
        object->addRunningAction(a, properties);
        return a;
    }
    RefPtr<Node> node;
    RefPtr<LumekoObject> object;
};

TEST_F(RunningActionsTest, StopByTypeStopsOnlyTheFirstInRecordOrder) {
    ActionProperties* first = action(ActionTypeMove, 0);
    ActionProperties* second = action(ActionTypeMove, 0);
    ActionProperties* other = action(ActionTypeFade, 0);
    start(first);
    start(second);
    start(other);
    // The books are ordered by the address of the record, not by the time of starting. Which of
    // the two records lies lower is not known beforehand, so the test works it out.
    ActionProperties* lower = std::min(first, second);
    ActionProperties* higher = std::max(first, second);
    object->stopActionsWithType(ActionTypeMove);
    EXPECT_FALSE(object->isActionAlreadyActive(lower));
    EXPECT_FALSE(lower->isRunning);
    EXPECT_TRUE(object->isActionAlreadyActive(higher));
    EXPECT_TRUE(higher->isRunning);
    EXPECT_TRUE(object->isActionAlreadyActive(other));
}

TEST_F(RunningActionsTest, AddingTheSameRecordTwiceKeepsTheFirstAction) {
    ActionProperties* properties = action(ActionTypeMove, 0);
    Action* first = start(properties);
    // The second action is dropped and the entry keeps pointing at the first, so a later stop
    // still reaches the action that is really running.
    object->addRunningAction(DelayTime::create(1), properties);
    EXPECT_EQ(object->runningActions().at(properties).get(), first);
}

TEST_F(RunningActionsTest, StopForAnUnbookedRecordStillClearsItsRunningFlag) {
    ActionProperties* properties = action(ActionTypeMove, 0);
    properties->isRunning = true;
    // The flag is set by hand and nothing was booked. Stopping must clear it all the same, or the
    // record would look active for good.
    object->stopAction(properties);
    EXPECT_FALSE(properties->isRunning);
    EXPECT_FALSE(object->hasActiveActions());
}

TEST_F(RunningActionsTest, StopAllOnANodeOffStageKeepsEngineActionsButClearsTheBooks) {
    ActionProperties* a = action(ActionTypeMove, 0);
    ActionProperties* b = action(ActionTypeFade, 0);
    start(a);
    start(b);
    ASSERT_FALSE(node->isRunning());
    object->stopAllActions();
    EXPECT_FALSE(object->hasActiveActions());
    EXPECT_FALSE(a->isRunning);
    EXPECT_FALSE(b->isRunning);
    // Both delays are still on the node although the object no longer knows them: off stage, just
    // the books and flags are cleared.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

// Each sound is stopped the way it was played: a long effect through the host, a short one only
// through the engine (its id may be the same as a long effect's, 1).
TEST_F(RunningActionsTest, StopAllOnARunningNodeStopsEveryEngineActionAndTheSounds) {
    RefPtr<Scene> scene = makeRef<Scene>();
    scene->addChild(node.get());
    // Entering the scene makes its child node running, which is the condition for stopAllActions
    // to reach the engine's actions.
    scene->onEnter();
    for (bool isLong : {true, false}) {
        SCOPED_TRACE(isLong ? "long effect" : "short effect");
        host.clearCalls();
        ActionProperties* sound = action(ActionTypeSound, 0);
        sound->soundId = 1;
        sound->soundIsLong = isLong;
        sound->soundPath = PropertyText("/sounds/boing.wav");
        start(sound);
        // This action is unknown to the object's books, so a count of 0 afterwards shows that the
        // node itself was cleared and not just the booked entries.
        node->runAction(DelayTime::create(5)); // not booked
        object->stopAllActions();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // The id goes back to -1 for both kinds of sound, so a stale id cannot be used to stop
        // another sound later.
        EXPECT_EQ(sound->soundId, -1);
        ASSERT_EQ(host.count("stopLongSoundEffect"), isLong ? 1 : 0);
        if (isLong) {
            EXPECT_EQ(host.last("stopLongSoundEffect")->args[0], "/sounds/boing.wav");
        }
    }
    scene->onExit();
}
