/*
 * Tests a single page built by hand, without a book: its layers and lookups, touch order, blows
 * and shakes, gravity, the physics boundary and the sensors. A test starts from makePage and
 * usually fills the page through add with probe sprites, which record the triggers they receive so
 * that they can be counted. Time passes only as the tests make it: blow tests advance the shared
 * clock, others run the scene's frame step directly. SensorTest builds on the same fixture and
 * puts a sensor and one sprite in place beforehand.
 */
#include "tests/support/RuntimeTestSupport.h"

#include "engine/input/Accelerometer.h"
#include "engine/scene/Layer.h"
#include "player/book/LumekoPage.h"
#include "player/book/PagePhysics.h"
#include "player/book/PageScene.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"
#include "player/input/LumekoTouchDispatcher.h"
#include "player/objects/LumekoSensor.h"

#include <box2d/box2d.h>

#include <cmath>

using namespace engine;

namespace {
class PageTest : public RuntimeTest {
  protected:
    // The page is released before the base class takes down the runtime around it.
    void TearDown() override {
        page = nullptr;
        RuntimeTest::TearDown();
    }
    // Assigning a new page drops this fixture's reference to the previous one, which lets a test
    // build several in turn. With the default of 3 layers, valid layer indexes are 0 to 2.
    void makePage(bool physics = false, int layers = 3) {
        page = RefPtr<LumekoPage>::adopt(new LumekoPage(4, physics, 2, 0, 2, layers));
        page->setPhysicsEnabled(physics);
    }
    // A sprite on the page with one action per trigger given.
    ProbeSprite* add(int tag, int layer, int z, std::initializer_list<int> triggers = {}) {
        // Page, layer, depth and actions are set before the sprite is added, because adding it is
        // what picks its parent node and sorts it into the lists by trigger.
        ProbeSprite* sprite = ProbeSprite::create(tag, 40, 40);
        sprite->setPage(page.get());
        sprite->setLayer(layer);
        sprite->setZdepth(z);
        for (int trigger : triggers)
            sprite->getActions().push_back(action(ActionTypeMove, trigger));
        page->addObjectToPage(sprite, -1);
        return sprite;
    }
    // Tells a list that does not exist (-1) from one that exists but is empty (0); the page makes
    // a trigger's list only once an object needs it.
    static int listSize(LumekoPage* p, int key) {
        const auto* list = p->objectList(key);
        return list ? int(list->size()) : -1;
    }
    // The clock advances in seconds, hence the division. A double holds whole tick counts such as
    // 2^32 exactly, so large steps start from an exact value.
    void advanceTicks(int64_t ticks) {
        Clock::shared().advance(double(ticks) / Clock::kProcessorTicksPerSecond);
    }

    RefPtr<LumekoPage> page;
};
} // namespace

TEST_F(PageTest, BuildsRootLayerWhiteBackgroundAndOneLayerPerAuthoredLayer) {
    makePage(false, 3);
    Node* root = page->getScene()->getChildByTag(LumekoPage::kRootLayerTag);
    ASSERT_EQ(root, page->getRootLayer());
    EXPECT_EQ(root->getZOrder(), 1);
    ASSERT_EQ(page->getLayers().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page->getLayers()[i]->getParent(), root);
        // Drawing order follows the authored index: layers 0, 1 and 2 get z orders 1, 2 and 3.
        EXPECT_EQ(page->getLayers()[i]->getZOrder(), i + 1);
        EXPECT_TRUE(page->getLayers()[i]->isTouchEnabled());
    }
    // The white background sits below the layers.
    EXPECT_EQ(root->getChildrenCount(), 4u);
    EXPECT_EQ(page->getWorld(), nullptr);
}

TEST_F(PageTest, LookupsByTagAndRemovalOfEveryMatch) {
    makePage();
    ProbeSprite* first = add(8, 0, 1);
    // The same tag on another layer: a lookup must give the sprite added first, while a removal
    // must take both.
    ProbeSprite* second = add(8, 1, 2);
    add(9, 1, 5);
    EXPECT_EQ(page->objectWithTag(8, -1), first);
    // Tag -1 stands for the page itself, and the owner tag given with it makes no difference.
    EXPECT_EQ(page->objectWithTag(-1, 3), page.get());
    EXPECT_EQ(page->objectWithTag(42, -1), nullptr);
    EXPECT_EQ(first->node()->getParent(), page->getLayers()[0]);
    EXPECT_EQ(second->node()->getParent(), page->getLayers()[1]);

    // Layer 1 holds depths 2 and 5, so the answer is 5. An empty layer answers -1, which differs
    // from a sprite at depth 0.
    EXPECT_EQ(page->getMaxZdepthAtLayer(1), 5);
    EXPECT_EQ(page->getMaxZdepthAtLayer(2), -1);

    page->removeObjectWithTag(8, -1);
    EXPECT_EQ(page->objectWithTag(8, -1), nullptr);
    // Of the three sprites only the one with tag 9 is left, so both matches went in one call.
    EXPECT_EQ(listSize(page.get(), LumekoPage::kAllObjects), 1);
    EXPECT_EQ(page->getLayers()[0]->getChildrenCount(), 0u);
    page->removeObjectWithTag(-1, -1); // the page is never removed
    EXPECT_EQ(listSize(page.get(), LumekoPage::kAllObjects), 1);
}

TEST_F(PageTest, OwnerTagNarrowsTheLookup) {
    makePage();
    ProbeSprite* plain = add(3, 0, 0);
    // Built without add, which has no way to set an owner tag before the sprite is put on the
    // page.
    ProbeSprite* piece = ProbeSprite::create(3, 10, 10);
    piece->setOwnerTag(77);
    page->addObjectToPage(piece, -1);
    EXPECT_EQ(page->objectWithTag(3, -1), plain);
    EXPECT_EQ(page->objectWithTag(3, 77), piece);
}

TEST_F(PageTest, ObjectsGoToTheListsTheirTriggersName) {
    makePage();
    add(1, 0, 0, {TriggerTap});
    EXPECT_EQ(listSize(page.get(), LumekoPage::kBlowObjects), -1);
    EXPECT_EQ(listSize(page.get(), LumekoPage::kShakeObjects), -1);
    // Two shake actions on one sprite must give one entry in the shake list, or a single shake
    // would reach the sprite twice. The blow action puts the same sprite in a second list.
    ProbeSprite* both = add(2, 0, 0, {TriggerBlow, TriggerShake, TriggerShake});
    // The entered and left triggers share one list, so this sprite appears there once.
    add(3, 0, 0, {TriggerSensorEntered, TriggerSensorLeft});
    EXPECT_EQ(listSize(page.get(), LumekoPage::kAllObjects), 3);
    EXPECT_EQ(listSize(page.get(), LumekoPage::kBlowObjects), 1);
    ASSERT_EQ(listSize(page.get(), LumekoPage::kShakeObjects), 1);
    EXPECT_EQ(page->objectList(LumekoPage::kShakeObjects)->front(), both);
    EXPECT_TRUE(page->listensToBlow());
    EXPECT_TRUE(page->listensToAccelerometer());
    EXPECT_EQ(page->getSensorTriggerObjects().size(), 1u);
}

TEST_F(PageTest, ObjectOutsideThePagesLayersIsNotDrawnButStillRegistered) {
    makePage(false, 2);
    // The page has layers 0 and 1, so layer 7 does not exist. The sprite gets no parent node, but
    // lookups by tag still find it and the host receives a log line.
    ProbeSprite* stray = add(5, 7, 0);
    EXPECT_EQ(stray->node()->getParent(), nullptr);
    EXPECT_EQ(page->objectWithTag(5, -1), stray);
    EXPECT_GE(host.count("printDebugLog"), 1);
}

TEST_F(PageTest, ChildGoesUnderItsParentsNodeAndAMissingParentFallsBackToTheLayer) {
    makePage();
    ProbeSprite* parent = add(1, 0, 0);
    ProbeSprite* child = ProbeSprite::create(2, 10, 10);
    child->setParentTag(1);
    child->setZdepth(4);
    page->addObjectToPage(child, -1);
    // The child hangs on its parent's node and not on the layer, so its depth of 4 orders it among
    // that parent's children.
    EXPECT_EQ(child->node()->getParent(), parent->node());
    EXPECT_EQ(child->node()->getZOrder(), 4);

    ProbeSprite* orphan = ProbeSprite::create(3, 10, 10);
    // No object has tag 99. The sprite then goes to its own layer, 1, and is not lost.
    orphan->setParentTag(99);
    orphan->setLayer(1);
    page->addObjectToPage(orphan, -1);
    EXPECT_EQ(orphan->node()->getParent(), page->getLayers()[1]);
}

TEST_F(PageTest, TouchTargetsAreImagesWithActionsTopmostFirst) {
    makePage();
    ProbeSprite* low = add(1, 0, 3, {TriggerTap});
    // Layer counts before depth: depth 0 on layer 2 comes ahead of depth 3 on layer 0.
    ProbeSprite* high = add(2, 2, 0, {TriggerTap});
    add(3, 1, 0); // no actions
    ProbeSprite* animated = add(4, 2, 9, {TriggerTap});
    // With layer 2 and depth 9 this sprite would lead the list if its type were accepted. The type
    // changes after the sprite was added, so the choice has to be made when the targets are
    // registered.
    animated->setType(NodeTypeAnimatedSprite);
    page->registerObjectsWithTouchDispatcher();
    LumekoTouchDispatcher* dispatcher = LumekoTouchDispatcher::sharedDispatcher();
    EXPECT_EQ(dispatcher->getCurrentPage(), page.get());
    ASSERT_EQ(dispatcher->getTargets().size(), 2u);
    EXPECT_EQ(dispatcher->getTargets()[0].get(), high);
    EXPECT_EQ(dispatcher->getTargets()[1].get(), low);
    page->unregisterObjectsWithTouchDispatcher();
    EXPECT_TRUE(dispatcher->getTargets().empty());
}

TEST_F(PageTest, BlowsAreAcceptedOncePerIntervalOfProcessorTime) {
    makePage();
    ProbeSprite* listener = add(1, 0, 0, {TriggerBlow});
    // The blows fall 25 000, 35 000 and 50 000 ticks from the start. The second is only 10 000
    // after the first and is dropped; the third is 25 000 after it and counts.
    advanceTicks(25000);
    page->detectedBlow();
    advanceTicks(10000);
    page->detectedBlow();
    EXPECT_EQ(listener->count(TriggerBlow), 1);
    advanceTicks(15000); // 25 000 after the first
    page->detectedBlow();
    EXPECT_EQ(listener->count(TriggerBlow), 2);
}

TEST_F(PageTest, BlowsStillCountAfterTheProcessorClockPassesThirtyTwoBits) {
    makePage();
    ProbeSprite* listener = add(1, 0, 0, {TriggerBlow});
    // 2^31 ticks is about 36 minutes of processor time.
    advanceTicks(int64_t(1) << 32);
    page->detectedBlow();
    EXPECT_EQ(listener->count(TriggerBlow), 1);
    // A value above 2^31 does not fit a signed 32-bit integer, so this fails if the time of the
    // last blow is ever narrowed.
    EXPECT_GT(page->getLastBlowTime(), int64_t(1) << 31);
    advanceTicks(5000);
    page->detectedBlow();
    EXPECT_EQ(listener->count(TriggerBlow), 1);
    // Now 5 000 + 30 000 = 35 000 ticks after the accepted blow, long enough for the next one to
    // count.
    advanceTicks(30000);
    page->detectedBlow();
    EXPECT_EQ(listener->count(TriggerBlow), 2);
}

TEST_F(PageTest, ABlowOnAPageWithoutBlowActionsDoesNothing) {
    makePage();
    ProbeSprite* other = add(1, 0, 0, {TriggerTap});
    advanceTicks(50000);
    page->detectedBlow();
    EXPECT_TRUE(other->triggers.empty());
}

TEST_F(PageTest, OnlyAPositivePushOfOneAndAHalfGIsAShake) {
    makePage();
    ProbeSprite* shaker = add(1, 0, 0, {TriggerShake});
    struct Case {
        Acceleration reading;
        int shakes;
    };
    // The axes are judged separately: 1.4 on all three is a push of about 2.4 in total and still
    // no shake. The limit itself counts, as 1.5 on one axis is enough, and -2 shows that the sign
    // matters.
    const Case cases[] = {
        {{-2, 0, 0, 0}, 0},  {{1.4, 1.4, 1.4, 0}, 0}, {{1.5, 0, 0, 0}, 1},
        {{0, 1.6, 0, 0}, 1}, {{0, 0, 3, 0}, 1},
    };
    for (const Case& c : cases) {
        // One sprite serves all the cases, so its record is emptied before each reading.
        shaker->triggers.clear();
        page->didAccelerate(c.reading);
        EXPECT_EQ(shaker->count(TriggerShake), c.shakes)
            << c.reading.x << "," << c.reading.y << "," << c.reading.z;
    }
}

TEST_F(PageTest, ShakeDeliveredWhileShakeActionsFireIsIgnored) {
    makePage();
    ProbeSprite* shaker = add(1, 0, 0, {TriggerShake});
    // The callback delivers a second shake from inside the first. Without the page's guard the two
    // would call each other without end; with it the count stays at 1.
    shaker->onActivate = [this](int) { page->didAccelerate({2, 0, 0, 0}); };
    page->didAccelerate({2, 0, 0, 0});
    EXPECT_EQ(shaker->count(TriggerShake), 1);
}

TEST_F(PageTest, TiltingTiltsGravityOnAPhysicsPage) {
    makePage(true);
    page->setGravity(Point(5, 10));
    ASSERT_NE(page->getWorld(), nullptr);
    // Setting the page's gravity does not change the world yet: it keeps (0, -20) until a reading
    // arrives.
    EXPECT_EQ(page->getPhysics()->getGravity(), Point(0, -20));
    // Each axis of the reading scales the page's gravity: 0.5 * 5 = 2.5 and -1 * 10 = -10.
    page->didAccelerate({0.5, -1, 0, 0});
    EXPECT_EQ(page->getPhysics()->getGravity(), Point(2.5f, -10));
    // A shake reading on a page with no shake actions leaves gravity alone.
    page->didAccelerate({2, 0, 0, 0});
    EXPECT_EQ(page->getPhysics()->getGravity(), Point(2.5f, -10));
}

TEST_F(PageTest, LeavingThePageDeletesTheWorldAndEmptiesTheSensors) {
    makePage(true);
    RefPtr<LumekoSensor> sensor = LumekoSensor::create();
    // The type is set before the page takes the sensor over, and the page then holds it among its
    // sensors.
    sensor->setType(NodeTypeSensor);
    page->takeOwnershipOnObject(sensor.get());
    add(2, 0, 0, {TriggerSensorEntered});
    ASSERT_EQ(page->getSensors().size(), 1u);
    // The start of the leaving transition is the point of cleanup: world, sensors and sensor
    // listeners go, and the host is told to clear video and audio and to release the orientation
    // lock.
    page->exitTransitionStarted();
    EXPECT_EQ(page->getWorld(), nullptr);
    EXPECT_TRUE(page->getSensors().empty());
    EXPECT_TRUE(page->getSensorTriggerObjects().empty());
    EXPECT_EQ(host.count("cleanVideoView"), 1);
    EXPECT_EQ(host.count("cleanAudio"), 1);
    ASSERT_NE(host.last("setScreenOrientationLock"), nullptr);
    EXPECT_EQ(host.last("setScreenOrientationLock")->args[0], "false");
}

TEST_F(PageTest, BoundaryAlongTheVisibleAreaWithoutAnAuthoredOne) {
    makePage(true);
    // Entering the stage is what builds the boundary, so there is no use asking for the ground
    // body before it.
    page->enterStage();
    b2Body* ground = page->groundBody();
    ASSERT_NE(ground, nullptr);
    int edges = 0;
    for (b2Fixture* f = ground->GetFixtureList(); f; f = f->GetNext()) {
        ++edges;
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.8f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.1f);
    }
    EXPECT_EQ(edges, 4);
    // The page now holds a boundary of four points although none was authored, so later readers
    // find one in either case.
    ASSERT_NE(page->getPhysicsWorldBoundary(), nullptr);
    EXPECT_EQ(page->getPhysicsWorldBoundary()->points.size(), 4u);
}

TEST_F(PageTest, ThreeAuthoredVerticesMakeAClosedTriangle) {
    makePage(true);
    // Three points must give three edges, the last one leading back to the first point.
    PhysicsWorldBoundaryProperties boundary(LumekoPhysicsWorldBoundaryPolygon);
    for (Point p : {Point(0, 0), Point(320, 0), Point(0, 320)})
        boundary.points.push_back(std::make_unique<PhysicsWorldBoundaryPointProperties>(p));
    boundary.friction = 0.5f;
    page->setPhysicsWorldBoundary(&boundary);
    page->enterStage();
    std::vector<std::pair<b2Vec2, b2Vec2>> edges;
    for (b2Fixture* f = page->groundBody()->GetFixtureList(); f; f = f->GetNext()) {
        auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
        edges.emplace_back(edge->m_vertex1, edge->m_vertex2);
    }
    ASSERT_EQ(edges.size(), 3u);
    // Each edge ends where another begins, in metres.
    for (const auto& [a, b] : edges) {
        bool joined = false;
        // The comparison is exact, so neighbouring edges have to share the very same corner values
        // and not merely close ones.
        for (const auto& [c, d] : edges)
            joined = joined || (c == b);
        EXPECT_TRUE(joined);
        // The x values authored are 0 and 320 points; at 32 points a metre they become 0 and 10.
        EXPECT_TRUE(std::fabs(a.x) < 1e-4f || std::fabs(a.x - 10) < 1e-4f);
    }
}

TEST_F(PageTest, ACircleBoundaryIsAClosedRingOf32EdgesAroundTheWindowCentre) {
    struct Case {
        float radius;
        size_t edges;
    };
    // A ring of 1 point has edges shorter than 0.01 m: no usable edge.
    for (const Case& c : {Case{200, 32}, Case{10, 32}, Case{1, 0}, Case{0, 0}, Case{-40, 0}}) {
        SCOPED_TRACE(c.radius);
        makePage(true);
        // Clears earlier host calls, so that a log line found below belongs to this radius.
        host.clearCalls();
        PhysicsWorldBoundaryProperties boundary(LumekoPhysicsWorldBoundaryCircle);
        boundary.radius = c.radius;
        boundary.friction = 0.3f;
        boundary.restitution = 0.6f;
        page->setPhysicsWorldBoundary(&boundary);
        page->enterStage();
        std::vector<std::pair<b2Vec2, b2Vec2>> edges;
        b2Body* ground = page->groundBody();
        // A radius that gives no edges may leave no ground body at all, so null is read as an
        // empty list.
        for (b2Fixture* f = ground ? ground->GetFixtureList() : nullptr; f; f = f->GetNext()) {
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.3f);
            EXPECT_FLOAT_EQ(f->GetRestitution(), 0.6f);
            auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
            edges.emplace_back(edge->m_vertex1, edge->m_vertex2);
        }
        ASSERT_EQ(edges.size(), c.edges);
        if (c.edges == 0) {
            ASSERT_NE(host.last("printDebugLog"), nullptr) << "a ring without a radius is logged";
            EXPECT_EQ(host.last("printDebugLog")->args[0], "PhysicsFactory");
            // Leaves the stage on this path as well, which deletes the world before the next round
            // builds another page.
            page->exitTransitionStarted();
            continue;
        }
        // Every vertex lies on the circle about the window's centre, in metres; the edges join
        // end to start all the way round and each spans the same arc.
        const float ppm = PagePhysics::kPointsPerMetre;
        const b2Vec2 centre(kWindowWidth / 2 / ppm, kWindowHeight / 2 / ppm);
        const float r = c.radius / ppm;
        // A chord spans 2 * r * sin(half its angle), and half of a 32nd of a full turn is pi / 32.
        // For radius 200, r is 6.25 m and the chord about 1.23 m.
        const float chord = 2 * r * std::sin(b2_pi / 32);
        int joins = 0;
        for (const auto& [a, b] : edges) {
            EXPECT_NEAR((a - centre).Length(), r, 1e-3f);
            EXPECT_NEAR((b - a).Length(), chord, 1e-3f);
            // Counts, over all pairs, the edges that begin where this one ends. A closed ring
            // gives one for each of its 32 edges; a gap lowers the total.
            for (const auto& other : edges)
                joins += (other.first - b).Length() < 1e-5f;
        }
        EXPECT_EQ(joins, 32) << "the ring is closed";
        // It starts on the right of the centre.
        bool startsRight = false;
        // Searches all the edges, so the order in which Box2D lists the fixtures does not matter.
        for (const auto& edge : edges)
            startsRight = startsRight || (edge.first - (centre + b2Vec2(r, 0))).Length() < 1e-4f;
        EXPECT_TRUE(startsRight);
        page->exitTransitionStarted();
    }
}

TEST_F(PageTest, TheFrameStepCopiesBodiesToTheirSprites) {
    makePage(true);
    ProbeSprite* sprite = add(1, 0, 0);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(2, 3);
    def.angle = b2_pi / 2;
    // The node pointer in the body's user data is the link by which the frame step finds what to
    // move.
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite->node());
    page->getWorld()->CreateBody(&def);
    page->getWorld()->SetGravity(b2Vec2(0, 0));
    // With no gravity and a step of zero time the body stays put, so only the copying is measured:
    // 2 and 3 metres become 64 and 96 points. A quarter turn anticlockwise in radians becomes -90
    // degrees, as the node's rotation has the opposite sign.
    page->getScene()->tick(0);
    EXPECT_NEAR(sprite->node()->getPositionX(), 64, 1e-3);
    EXPECT_NEAR(sprite->node()->getPositionY(), 96, 1e-3);
    EXPECT_NEAR(sprite->node()->getRotation(), -90, 1e-3);
}

// --- sensors -------------------------------------------------------------------------------------

namespace {
// SetUp already makes the page, so these tests must not call makePage again: that would drop the
// page holding the sensor and the sprite.
class SensorTest : public PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        makePage();
        sensor = LumekoSensor::create();
        sensor->setTag(50);
        sensor->setType(NodeTypeSensor);
        RefPtr<Node> area = makeRef<Node>();
        // The area covers 100 to 150 on both axes, with its middle at (125, 125), the point the
        // tests use for being inside.
        area->setPosition(Point(100, 100));
        area->setContentSize(Size(50, 50));
        areaNode = area;
        // Names the base class so that its setNode runs even if the sensor class has one of its
        // own.
        sensor->LumekoObject::setNode(area.get());
        page->takeOwnershipOnObject(sensor);
        mover = add(1, 0, 0, {TriggerSensorEntered, TriggerSensorLeft});
        // The sensor is named after the sprite was added, so it is read during the frame step.
        // Only the first of the two actions names it, yet leaving is reported as well.
        mover->getActions()[0]->sensorId = 50;
    }
    // Moving the node alone changes nothing; the sensors are looked at in the frame step, so one
    // is run right after.
    void moveTo(ProbeSprite* sprite, Point p) {
        sprite->node()->setPosition(p);
        page->getScene()->tick(1.0f / 60);
    }
    LumekoSensor* sensor = nullptr;
    RefPtr<Node> areaNode;
    ProbeSprite* mover = nullptr;
};
} // namespace

TEST_F(SensorTest, EnteringAndLeavingWithStrictEdges) {
    moveTo(mover, Point(125, 125));
    EXPECT_TRUE(mover->isInsideSensor());
    EXPECT_EQ(mover->count(TriggerSensorEntered), 1);
    moveTo(mover, Point(130, 130)); // still inside: nothing new
    EXPECT_EQ(mover->count(TriggerSensorEntered), 1);
    struct Edge {
        Point at;
    };
    // A point exactly on a side counts as outside. Every round goes back to the middle first, so
    // it adds one leaving, four in all.
    for (Point edge : {Point(100, 125), Point(150, 125), Point(125, 100), Point(125, 150)}) {
        moveTo(mover, Point(125, 125));
        moveTo(mover, edge);
        EXPECT_FALSE(mover->isInsideSensor()) << edge.x << "," << edge.y;
    }
    EXPECT_EQ(mover->count(TriggerSensorLeft), 4);
}

TEST_F(SensorTest, ObjectWhoseActionsNameNoSensorNeverChangesState) {
    ProbeSprite* stranger = add(2, 0, 0, {TriggerSensorEntered});
    // The page's sensor has tag 50 and nothing has 51. Going in, out and in again must leave both
    // the inside flag and the trigger record untouched.
    stranger->getActions()[0]->sensorId = 51;
    moveTo(stranger, Point(125, 125));
    moveTo(stranger, Point(500, 500));
    moveTo(stranger, Point(125, 125));
    EXPECT_FALSE(stranger->isInsideSensor());
    EXPECT_TRUE(stranger->triggers.empty());
}
