/*
 * Checks how a page's Box2D world gives sprites their bodies, collision filters, walls, gravity
 * and joints, by calling the page and then reading the results back out of the world, the sprite
 * nodes and the recorded log. A test places a sprite, asks the page for a body or joint, and where
 * motion matters steps the scene, which carries the body's movement to the node. Positions go in
 * as engine points and come out in metres at 32 points to the metre, with y growing upward, so
 * (320, 240) is (10, 7.5). The tests share one fixture, which holds the page, its boundary and the
 * message boxes shown; log checks count host calls since the last clear.
 */
#include "tests/support/RuntimeTestSupport.h"

#include "engine/platform/MessageBox.h"
#include "engine/scene/Node.h"
#include "player/book/LumekoPage.h"
#include "player/book/PagePhysics.h"
#include "player/book/PageScene.h"
#include "player/book/SpriteBodyShape.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"

#include <box2d/box2d.h>

#include <cmath>
#include <limits>
#include <string>

using namespace engine;

namespace {
// Stands for a coordinate, scale or tilt that is no number. It fails every ordered comparison, so
// a plain range check can let it slip by.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Turns hertz into radians per second for the stiffness checks: a spring of f hertz on mass m has
// stiffness m * (2 * pi * f) squared.
constexpr float kTwoPi = 2 * b2_pi;

// Starts each test with a page of its own, physics switched on, and keeps assertion boxes in a
// list instead of showing them.
class PagePhysicsTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The sink captures this fixture, so TearDown has to take it out before the fixture goes
        // away.
        setMessageBoxSink([this](const char* text, const char* title) { boxes.push_back({text, title}); });
        page = RefPtr<LumekoPage>::adopt(new LumekoPage(4, true, 2, 0, 2, 1));
        page->setPhysicsEnabled(true);
        // The two components differ on purpose of the joint checks: the 20 comes back as a factor
        // in a finger joint's greatest force.
        page->setGravity(Point(5, 20));
    }
    void TearDown() override {
        // The sink goes first and the page second, while the runtime that the base class set up is
        // still there for the page's own teardown.
        setMessageBoxSink(nullptr);
        page = nullptr;
        RuntimeTest::TearDown();
    }
    // A picture of width x height points on the page at the engine point `at`.
    LumekoSprite* sprite(int tag, float width, float height, Point at, float scale = 1) {
        // Position and scale are set here, before a caller asks for a body, because the body takes
        // its place and size from the node at the moment it is made.
        LumekoSprite* s = LumekoSprite::create();
        dressSprite(s, tag, width, height, NodeTypeImage);
        s->setPage(page.get());
        page->addObjectToPage(s, -1);
        s->node()->setPosition(at);
        s->node()->setScale(scale);
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            page->getScene()->tick(1 / 60.0f);
    }
    // Box2D lists a box's corners counter-clockwise from the lower left, so corner 2 is the upper
    // right one, and for a box centred on its body that corner equals the half width and half
    // height. It holds for bodies whose first fixture is such a box.
    static b2Vec2 halfExtents(b2Body* body) {
        auto* box = static_cast<b2PolygonShape*>(body->GetFixtureList()->GetShape());
        return box->m_vertices[2];
    }
    static b2Filter filterOf(b2Body* body) { return body->GetFixtureList()->GetFilterData(); }
    int countJoints(b2JointType type) const {
        int n = 0;
        for (b2Joint* j = page->getWorld()->GetJointList(); j; j = j->GetNext())
            n += j->GetType() == type;
        return n;
    }
    b2MouseJoint* fingerJoint(const LumekoSprite* s) const {
        return page->getPhysics()->mouseJointOfSprite(s);
    }
    // Counts the debug log calls whose tag matches exactly and whose text contains the part. Calls
    // gather until host.clearCalls(), so a test that repeats an operation clears them first to
    // count afresh.
    int logLines(const std::string& tag, const std::string& part) const {
        int n = 0;
        for (const auto& call : host.calls())
            n += call.name == "printDebugLog" && call.args.size() == 2 && call.args[0] == tag &&
                 call.args[1].find(part) != std::string::npos;
        return n;
    }
    // Makes the polygon, hands it to the page and enters the stage, after which the ground body
    // carries the walls. The page is given a raw pointer, so the fixture holds on to the boundary
    // after this returns.
    void buildBoundary(const std::vector<Point>& vertices) {
        boundary = std::make_unique<PhysicsWorldBoundaryProperties>(LumekoPhysicsWorldBoundaryPolygon);
        for (Point p : vertices)
            boundary->points.push_back(std::make_unique<PhysicsWorldBoundaryPointProperties>(p));
        page->setPhysicsWorldBoundary(boundary.get());
        page->enterStage();
    }
    // Walls along the 1024 x 768 window, whatever view an earlier test left the director with.
    void windowWalls() { buildBoundary({{0, 0}, {1024, 0}, {1024, 768}, {0, 768}}); }
    // Each wall edge is one fixture of the ground body. The ground body must exist, even when a
    // boundary has left it with no edges at all, or this would read through null.
    int edgeCount() {
        int n = 0;
        for (b2Fixture* f = page->groundBody()->GetFixtureList(); f; f = f->GetNext())
            ++n;
        return n;
    }

    RefPtr<LumekoPage> page;
    std::unique_ptr<PhysicsWorldBoundaryProperties> boundary;
    // Text first, title second, in the order shown.
    std::vector<std::pair<std::string, std::string>> boxes;
};
} // namespace

// --- bodies ---------------------------------------------------------------------------------------

TEST_F(PagePhysicsTest, ASpriteBodyStandsOnThePictureAndIsRemadeAtLeastTwoMetresAcross) {
    LumekoSprite* s = sprite(1, 64, 32, Point(320, 240));
    s->setNodeAnchorPoint(Point(0, 0), true); // the top-left corner: the body centres it
    // The body is centred on the picture: 320 / 32 = 10 and 240 / 32 = 7.5 metres. A picture of 64
    // x 32 points is 2 x 1 metres, so its half-extents are 1 and 0.5.
    b2Body* body = page->addBodyToSprite(s);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(page->addBodyToSprite(s), body) << "a sprite has one body";
    EXPECT_TRUE(s->hasBody());
    EXPECT_EQ(s->getBody(), body);
    EXPECT_EQ(s->node()->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_NEAR(body->GetPosition().x, 10, 1e-5);
    EXPECT_NEAR(body->GetPosition().y, 7.5, 1e-5);
    EXPECT_NEAR(halfExtents(body).x, 1, 1e-6);
    EXPECT_NEAR(halfExtents(body).y, 0.5, 1e-6);
    b2Fixture* fixture = body->GetFixtureList();
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 10);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.3f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.3f);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);

    // A re-made body keeps its motion and takes the picture's size, each half-extent at least 1 m.
    body->SetLinearVelocity(b2Vec2(3, -4));
    // Each of these values differs from what a fresh body would have, so the checks below can tell
    // a copied value from a default.
    body->SetAngularVelocity(2);
    body->SetLinearDamping(0.5f);
    body->SetAngularDamping(0.25f);
    body->SetGravityScale(0.5f);
    body->SetTransform(body->GetPosition(), 0.3f);
    // With false as the last argument the speed (9, 9) is not used and the old velocity (3, -4)
    // stays. The half height of 0.5 is raised to 1, while the half width is 1 already. The old
    // body is destroyed here, so its pointer must not be used again and the returned one takes its
    // place.
    b2Body* kept = page->reSettingPolygonShape(s, 9, 9, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(page->getWorld()->GetBodyCount(), 1) << "the old body is gone";
    EXPECT_NEAR(halfExtents(kept).x, 1, 1e-6);
    EXPECT_NEAR(halfExtents(kept).y, 1, 1e-6);
    EXPECT_EQ(kept->GetLinearVelocity(), b2Vec2(3, -4));
    EXPECT_FLOAT_EQ(kept->GetAngularVelocity(), 2);
    EXPECT_FLOAT_EQ(kept->GetLinearDamping(), 0.5f);
    EXPECT_FLOAT_EQ(kept->GetAngularDamping(), 0.25f);
    EXPECT_FLOAT_EQ(kept->GetGravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(kept->GetAngle(), 0.3f);
    EXPECT_EQ(s->getBody(), kept);

    // A shot flies at the given speed, undamped, and a large picture keeps its own size.
    s->node()->setScale(4);
    // With true the given speed replaces the kept one and the linear damping of 0.5 is dropped. At
    // scale 4 the picture is 256 x 128 points, which gives half-extents of 4 and 2 metres, both
    // above the 1 metre floor.
    b2Body* shot = page->reSettingPolygonShape(s, -6, 2, true);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetLinearVelocity(), b2Vec2(-6, 2));
    EXPECT_FLOAT_EQ(shot->GetLinearDamping(), 0);
    EXPECT_NEAR(halfExtents(shot).x, 4, 1e-6);
    EXPECT_NEAR(halfExtents(shot).y, 2, 1e-6);
}

// Reads the three filter fields of each kind. In Box2D two fixtures in the same non-zero group
// always collide if it is positive and never if it is negative; otherwise each one's mask must
// contain the other's category.
TEST_F(PagePhysicsTest, EachBodyKindHasItsFilter) {
    struct Case {
        const char* kind;
        uint16 category, mask;
        int16 group;
    };
    LumekoSprite* plain = sprite(1, 40, 40, Point(200, 200));
    LumekoSprite* damped = sprite(2, 40, 40, Point(300, 200));
    LumekoSprite* shot = sprite(3, 40, 40, Point(400, 200));
    LumekoSprite* kept = sprite(4, 40, 40, Point(500, 200));
    page->addBodyToSprite(plain);
    b2Body* dampedBody = page->addDampingBodyToSprite(damped, 1.5f);
    page->addBodyToSprite(shot);
    // A shot or a kept body is a re-made one, so the sprite needs an ordinary body first.
    page->reSettingPolygonShape(shot, 1, 1, true);
    page->addBodyToSprite(kept);
    page->reSettingPolygonShape(kept, 0, 0, false);
    EXPECT_FLOAT_EQ(dampedBody->GetLinearDamping(), 1.5f);
    EXPECT_FLOAT_EQ(dampedBody->GetAngularDamping(), 1.5f);
    const std::pair<LumekoSprite*, Case> cases[] = {
        {plain, {"sprite", 1, 2, 1}},
        {damped, {"damping", 2, 1, -1}},
        {shot, {"shot", 2, 1, -1}},
        {kept, {"kept", 1, 0xFFFF, 0}},
    };
    for (const auto& [s, c] : cases) {
        SCOPED_TRACE(c.kind);
        b2Filter f = filterOf(s->getBody());
        EXPECT_EQ(f.categoryBits, c.category);
        EXPECT_EQ(f.maskBits, c.mask);
        EXPECT_EQ(f.groupIndex, c.group);
    }
}

// Sprite bodies collide with each other and the boundary; damping and shot bodies pass the
// boundary and each other; kept bodies collide with the boundary and the damping and shot
// bodies, not with sprite bodies. Asked of the physics library's own filtering.
TEST_F(PagePhysicsTest, TheFourCollisionRelations) {
    windowWalls();
    // Makes a body of the wanted kind: 0 sprite, 1 damping, 2 shot, 3 kept. Kinds 2 and 3 replace
    // the first body, so the fixture is taken from the returned body and not from the one made
    // before.
    auto bodyOf = [this](int tag, int kind) {
        LumekoSprite* s = sprite(tag, 40, 40, Point(100 + 50 * tag, 400));
        if (kind == 1) return page->addDampingBodyToSprite(s, 0)->GetFixtureList();
        page->addBodyToSprite(s);
        if (kind == 2) return page->reSettingPolygonShape(s, 0, 0, true)->GetFixtureList();
        if (kind == 3) return page->reSettingPolygonShape(s, 0, 0, false)->GetFixtureList();
        return s->getBody()->GetFixtureList();
    };
    // One edge stands for the whole boundary here.
    b2Fixture* wall = page->groundBody()->GetFixtureList();
    b2Fixture* spriteA = bodyOf(1, 0);
    b2Fixture* spriteB = bodyOf(2, 0);
    b2Fixture* dampingA = bodyOf(3, 1);
    b2Fixture* dampingB = bodyOf(4, 1);
    b2Fixture* shotA = bodyOf(5, 2);
    b2Fixture* keptA = bodyOf(6, 3);
    b2Fixture* keptB = bodyOf(7, 3);
    struct Case {
        const char* pair;
        b2Fixture *a, *b;
        bool collide;
    };
    // Three rows traced through the filter values: damping and shot share group -1, so they never
    // meet. Kept and sprite are in groups 0 and 1, so the masks decide, and the sprite's mask 2
    // lacks the kept body's category 1. Kept and damping pass both ways, as 0xFFFF contains 2 and
    // 1 contains 1.
    const Case cases[] = {
        {"sprite-sprite", spriteA, spriteB, true},
        {"sprite-boundary", spriteA, wall, true},
        {"damping-boundary", dampingA, wall, false},
        {"shot-boundary", shotA, wall, false},
        {"damping-damping", dampingA, dampingB, false},
        {"damping-shot", dampingA, shotA, false},
        {"damping-sprite", dampingA, spriteA, true},
        {"shot-sprite", shotA, spriteA, true},
        {"kept-boundary", keptA, wall, true},
        {"kept-damping", keptA, dampingA, true},
        {"kept-shot", keptA, shotA, true},
        {"kept-sprite", keptA, spriteA, false},
        {"kept-kept", keptA, keptB, true},
    };
    // The library's default filter looks at the filter data alone, so no step is needed and the
    // bodies' places do not matter.
    b2ContactFilter library;
    for (const Case& c : cases)
        EXPECT_EQ(library.ShouldCollide(c.a, c.b), c.collide) << c.pair;
}

TEST_F(PagePhysicsTest, ASpriteBodyRestsOnTheBottomEdgeAndADampingBodyFallsThroughIt) {
    windowWalls();
    LumekoSprite* box = sprite(1, 64, 64, Point(200, 300));
    LumekoSprite* damped = sprite(2, 64, 64, Point(600, 300));
    page->addBodyToSprite(box);
    page->addDampingBodyToSprite(damped, 0);
    // 240 frames are four seconds. The box is 64 points high, so its centre comes to rest 32
    // points above the edge at y = 0. The other body has damping 0 and no wall to stop it, so its
    // y goes on falling below the page.
    frames(240);
    EXPECT_NEAR(box->node()->getPositionY(), 32, 2) << "resting on the bottom edge";
    EXPECT_NEAR(box->node()->getPositionX(), 200, 2);
    EXPECT_LT(damped->node()->getPositionY(), -500) << "fallen out of the page";
}

// Zero, negative, enormous and non-numeric scales and pictures (appear motions start at scale 0)
// give boxes the physics library takes; a world full of them steps (an assert would end the
// test program).
TEST_F(PagePhysicsTest, DegenerateSizesAreHeldWithinTheWorldAndLogged) {
    windowWalls();
    struct Case {
        float width, height, scale;
        float halfX, halfY;
        bool logged;
    };
    // The largest finite float: 64 times it is beyond the float range, and the half-extent must
    // still come out at the upper limit of 256 metres.
    const float big = std::numeric_limits<float>::max();
    // Half-extents are held between 0.05 and 256 metres, each axis by itself, and a log line tells
    // when a limit was applied. Scale -2 counts by its size: 64 * 2 / 2 = 64 points, or 2 metres,
    // with nothing to log. The picture 0.001 points wide is raised in x, while its height of 64
    // keeps the half height of 1. A scale that is no number gets the smallest box.
    const Case cases[] = {
        {64, 32, 0, 0.05f, 0.05f, true}, {64, 32, -2, 2, 1, false},     {64, 32, 1e30f, 256, 256, true},
        {64, 32, big, 256, 256, true},   {0, 0, 1, 0.05f, 0.05f, true}, {64, 32, kNaN, 0.05f, 0.05f, true},
        {1e-3f, 64, 1, 0.05f, 1, true},
    };
    int tag = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // Cleared for each case, so that a log line from an earlier case cannot pass for this
        // one's.
        host.clearCalls();
        LumekoSprite* s = sprite(tag++, c.width, c.height, Point(500, 400), c.scale);
        b2Body* body = page->addBodyToSprite(s);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(halfExtents(body).x, c.halfX, 1e-5);
        EXPECT_NEAR(halfExtents(body).y, c.halfY, 1e-5);
        EXPECT_EQ(logLines("PagePhysics", "out of range") > 0, c.logged);
        // Re-making has the higher floor of 1 metre, so even the 0.05 metre boxes grow, while the
        // upper limit stays the same.
        b2Body* remade = page->reSettingPolygonShape(s, 0, 0, false);
        ASSERT_NE(remade, nullptr);
        EXPECT_GE(halfExtents(remade).x, 1);
        EXPECT_LE(halfExtents(remade).x, SpriteBodyShape::kWidestHalfExtent);
    }
    // The bodies all started at one point and overlap, which makes the solver push hard. Their
    // positions have to stay finite all the same.
    frames(30);
    for (b2Body* b = page->getWorld()->GetBodyList(); b; b = b->GetNext())
        EXPECT_TRUE(SpriteBodyShape::isFinite(b->GetPosition()));
}

TEST_F(PagePhysicsTest, APlaceThatIsNoNumberGetsNoBodyAndAJointOnItReportsWithoutABoxInARelease) {
    // Nothing can be made of a position that is no number, so the body is refused instead of being
    // put somewhere else.
    LumekoSprite* lost = sprite(1, 40, 40, Point(kNaN, 100));
    EXPECT_EQ(page->addBodyToSprite(lost), nullptr);
    EXPECT_FALSE(lost->hasBody());
    // The joint calls make a missing body themselves. Here that fails, so each of the three
    // reports once and leaves the world without a joint.
    page->addJointToWorld(lost, Point(0.5f, 0));
    page->addMouseJointToSprite(lost, Point(10, 10), 0);
    page->addDistanceJointToSprite(lost, 1, 1, 1);
    EXPECT_EQ(page->getWorld()->GetJointCount(), 0) << "no joint without a body";
#ifdef NDEBUG
    EXPECT_TRUE(boxes.empty()) << "a child never sees an assertion box";
    EXPECT_EQ(logLines("PagePhysics", "makes no joint"), 3);
#else
    // With assertions compiled in, the same three failures show up as message boxes, which the
    // fixture's sink collects.
    EXPECT_EQ(boxes.size(), 3u);
#endif

    // A finite place that is too far away still gets a body, moved to the limit on each axis with
    // its sign kept, and the change is logged once.
    LumekoSprite* far = sprite(2, 40, 40, Point(1e30f, -1e30f));
    b2Body* body = page->addBodyToSprite(far);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetPosition(),
              b2Vec2(SpriteBodyShape::kFarthestCoordinate, -SpriteBodyShape::kFarthestCoordinate));
    EXPECT_EQ(logLines("PagePhysics", "far off the page"), 1);
}

TEST_F(PagePhysicsTest, RemovingABodyForgetsItAndALaterBodyIsANewOne) {
    LumekoSprite* s = sprite(1, 40, 40, Point(200, 200));
    page->addBodyToSprite(s);
    page->removeBodyFromSprite(s);
    EXPECT_FALSE(s->hasBody());
    EXPECT_EQ(s->getBody(), nullptr);
    // This test builds no boundary, so the sprite's body is the one body in the world and the
    // count can drop to 0.
    EXPECT_EQ(page->getWorld()->GetBodyCount(), 0);
    b2Body* again = page->addBodyToSprite(s);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(page->getWorld()->GetBodyCount(), 1);
    // The new body may get the address of the old one, so the test goes by the world's count and
    // list and does not compare the two pointers.
    EXPECT_EQ(page->getWorld()->GetBodyList(), again);
}

TEST_F(PagePhysicsTest, AfterTheWorldIsDeletedEveryOperationDoesNothing) {
    windowWalls();
    LumekoSprite* s = sprite(1, 40, 40, Point(200, 200));
    LumekoSprite* pinned = sprite(2, 40, 40, Point(300, 200));
    page->addBodyToSprite(s);
    // The pin makes the sprite's body itself, so the world is deleted with both a loose body and a
    // jointed one in it.
    page->addJointToWorld(pinned, Point(0.5f, 0.5f));
    // This deletes the world and clears both sprites' bodies. The page still says that physics is
    // enabled, so that flag does not tell whether there is a world; getWorld() does.
    page->exitTransitionStarted();
    ASSERT_EQ(page->getWorld(), nullptr);
    EXPECT_TRUE(page->isPhysicsEnabled());
    for (LumekoSprite* each : {s, pinned}) {
        EXPECT_FALSE(each->hasBody());
        EXPECT_EQ(each->getBody(), nullptr);
    }
    EXPECT_EQ(page->groundBody(), nullptr);
    // From here on each operation has to notice the missing world by itself: those that return a
    // body give null, the others return quietly. The tick at the end must cope with it as well.
    EXPECT_EQ(page->addBodyToSprite(s), nullptr);
    EXPECT_EQ(page->addDampingBodyToSprite(s, 1), nullptr);
    EXPECT_EQ(page->reSettingPolygonShape(s, 1, 1, true), nullptr);
    page->reSettingPolygonShape(s, Point(0, 0));
    page->reSettingPolygonShapeAfterScale(s);
    page->addJointToWorld(s, Point(0, 0));
    page->addDistanceJointToSprite(s, 1, 1, 1);
    page->addMouseJointToSprite(s, Point(1, 1), 0);
    page->updateMouseJointOfSprite(s, Point(1, 1));
    page->removeMouseJointToSprite(s);
    page->removeAllMouseJoint();
    page->removeBodyFromSprite(s);
    page->setAnglarVelocityWithSprite(s, 1);
    page->didAccelerate({1, 1, 0, 0});
    page->enterStage();
    EXPECT_FALSE(page->hasMouseJoint(s));
    EXPECT_FALSE(s->hasBody());
    frames(1);
}

// A scene replaced without the book's page turn removes its nodes: the bodies that move them go
// first, or the next step would move freed nodes.
TEST_F(PagePhysicsTest, ASceneLeavingTheStageTakesTheWorldAlong) {
    LumekoSprite* s = sprite(1, 40, 40, Point(200, 200));
    page->getScene()->onEnter();
    page->addBodyToSprite(s);
    // Leaving the stage deletes the world and clears the sprite's body, so the tick that follows
    // has nothing to step.
    page->getScene()->onExit();
    EXPECT_EQ(page->getWorld(), nullptr);
    EXPECT_FALSE(s->hasBody());
    page->getScene()->tick(1 / 60.0f);
}

TEST_F(PagePhysicsTest, RemovingAnObjectTakesItsBodyAlong) {
    LumekoSprite* s = sprite(1, 40, 40, Point(200, 200));
    page->addBodyToSprite(s);
    // The sprite may be freed by this call, so the test asks the world and no longer touches the
    // sprite. The two frames show that stepping works without the body.
    page->removeObjectWithTag(1, -1);
    EXPECT_EQ(page->getWorld()->GetBodyCount(), 0);
    frames(2);
}

// --- boundary -------------------------------------------------------------------------------------

TEST_F(PagePhysicsTest, DegenerateBoundariesLeaveOutTheEdgesThePhysicsLibraryCannotTake) {
    struct Case {
        const char* what;
        std::vector<Point> vertices;
        int edges;
        const char* log;
    };
    // A closed polygon has as many edges as vertices. Five vertices with one repeated lose the
    // edge of length 0 and keep 4. An edge of 0.1 points is about 0.003 metres, under the 0.01
    // limit, so the second case keeps 3 of 4. A vertex that is no number spoils the two edges that
    // meet in it, which leaves 2. In the tiny triangle the longest side is about 0.0044 metres, so
    // none is left.
    const Case cases[] = {
        {"square with a repeated vertex", {{0, 0}, {320, 0}, {320, 0}, {320, 320}, {0, 320}}, 4, "shorter"},
        {"vertices closer than 0.01 m", {{0, 0}, {0.1f, 0}, {320, 0}, {0, 320}}, 3, "shorter"},
        {"one vertex", {{100, 100}}, 0, "fewer than three"},
        {"two vertices", {{0, 0}, {320, 0}}, 0, "fewer than three"},
        {"a vertex that is no number", {{0, 0}, {kNaN, 0}, {320, 320}, {0, 320}}, 2, "no number"},
        {"a triangle smaller than an edge", {{0, 0}, {0.1f, 0}, {0, 0.1f}}, 0, "no usable edge"},
        {"enormous", {{-1e30f, -1e30f}, {1e30f, -1e30f}, {0, 1e30f}}, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new page, so the edges counted belong to this boundary alone. The
        // fixture lets go of the old page before buildBoundary frees the boundary that page was
        // given.
        page = RefPtr<LumekoPage>::adopt(new LumekoPage(4, true, 2, 0, 2, 1));
        page->setPhysicsEnabled(true);
        host.clearCalls();
        buildBoundary(c.vertices);
        EXPECT_EQ(edgeCount(), c.edges);
        int logs = 0;
        for (const auto& call : host.calls())
            logs += call.name == "printDebugLog" && c.log && call.args[1].find(c.log) != std::string::npos;
        EXPECT_EQ(logs > 0, c.log != nullptr);
        for (b2Fixture* f = page->groundBody()->GetFixtureList(); f; f = f->GetNext()) {
            auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
            EXPECT_TRUE(SpriteBodyShape::isFinite(edge->m_vertex1) &&
                        SpriteBodyShape::isFinite(edge->m_vertex2));
        }
        // A body and a few steps show that the world also runs with the edges that were left, down
        // to none at all.
        LumekoSprite* s = sprite(1, 40, 40, Point(100, 100));
        page->addBodyToSprite(s);
        frames(5);
    }
}

// --- gravity --------------------------------------------------------------------------------------

TEST_F(PagePhysicsTest, TiltedGravityIsHeldWithinWhatTheSolverCanTakeAndNoNumberIsRefused) {
    page->setGravity(Point(1e30f, 10));
    // Each component is the tilt times the page's gravity: 1 * 1e30 is cut to the limit, and -1 *
    // 10 stays -10. The axes are held separately.
    page->didAccelerate({1, -1, 0, 0});
    EXPECT_EQ(page->getPhysics()->getGravity(), Point(PagePhysics::kStrongestGravity, -10));
    // One component that is no number refuses the whole reading. The y value alone would have
    // given 0.5 * 10 = 5, yet -10 stays.
    page->didAccelerate({kNaN, 0.5, 0, 0});
    EXPECT_EQ(page->getPhysics()->getGravity(), Point(PagePhysics::kStrongestGravity, -10)) << "kept";
    EXPECT_EQ(logLines("PagePhysics", "no number"), 1);
}

// --- joints ---------------------------------------------------------------------------------------

TEST_F(PagePhysicsTest, AFingerJointPullsAtFiveHertzAsHardAsThePageGravityAllows) {
    LumekoSprite* s = sprite(1, 64, 32, Point(320, 240));
    b2Body* body = page->addBodyToSprite(s);
    struct Case {
        float factor, multiple;
    };
    // A factor above 0 is taken as it is, while 0 and negative ones mean 1000. The body is 2 x 1
    // metres at density 10, so its mass is 20: factor 50 allows 20 * 20 * 50 = 20000 newtons, and
    // factor 0 allows 400000.
    for (Case c : {Case{0, 1000}, Case{-3, 1000}, Case{50, 50}}) {
        page->addMouseJointToSprite(s, Point(352, 272), c.factor);
        b2MouseJoint* joint = fingerJoint(s);
        ASSERT_NE(joint, nullptr);
        EXPECT_FLOAT_EQ(joint->GetMaxForce(), 20 * body->GetMass() * c.multiple) << c.factor;
        const float omega = kTwoPi * 5;
        EXPECT_NEAR(joint->GetStiffness(), body->GetMass() * omega * omega, 1e-2);
        EXPECT_FLOAT_EQ(joint->GetDamping(), 0);
        EXPECT_TRUE(joint->GetCollideConnected());
        // The target is the touch point in metres: 352 / 32 = 11 and 272 / 32 = 8.5.
        EXPECT_EQ(joint->GetTarget(), b2Vec2(11, 8.5));
        // The joint has to go before the next factor is tried, since asking again would just move
        // the existing joint and keep its old force.
        page->removeMouseJointToSprite(s);
        EXPECT_EQ(page->getWorld()->GetJointCount(), 0);
    }
    // A second joint for the same sprite only moves the one it has.
    page->addMouseJointToSprite(s, Point(352, 272), 0);
    page->addMouseJointToSprite(s, Point(384, 272), 0);
    EXPECT_EQ(countJoints(e_mouseJoint), 1);
    EXPECT_EQ(fingerJoint(s)->GetTarget(), b2Vec2(12, 8.5));
    page->updateMouseJointOfSprite(s, Point(416, 240));
    EXPECT_EQ(fingerJoint(s)->GetTarget(), b2Vec2(13, 7.5));
}

TEST_F(PagePhysicsTest, WithoutGravityTheFingerCannotMoveABody) {
    page->setGravity(Point(0, 0));
    page->didAccelerate({0, -1, 0, 0}); // the world's gravity is 0 too
    LumekoSprite* s = sprite(1, 64, 32, Point(320, 240));
    page->addBodyToSprite(s);
    page->addMouseJointToSprite(s, Point(320, 240), 0);
    // The greatest force is a multiple of the page's gravity, so with gravity 0 the joint exists
    // and follows the finger but cannot pull.
    EXPECT_FLOAT_EQ(fingerJoint(s)->GetMaxForce(), 0);
    page->updateMouseJointOfSprite(s, Point(700, 500));
    frames(60);
    EXPECT_NEAR(s->node()->getPositionX(), 320, 1e-3);
    EXPECT_NEAR(s->node()->getPositionY(), 240, 1e-3);
}

TEST_F(PagePhysicsTest, RemovingFingerJointsLeavesPinsAndTheOtherSpritesJoints) {
    LumekoSprite* a = sprite(1, 40, 40, Point(200, 200));
    LumekoSprite* b = sprite(2, 40, 40, Point(400, 200));
    // Sprite a now has a pin and later a finger joint on one body, so removing by sprite has to
    // tell the two kinds apart.
    page->addJointToWorld(a, Point(0.5f, 0));
    page->addBodyToSprite(b);
    page->addMouseJointToSprite(a, Point(200, 200), 0);
    page->addMouseJointToSprite(b, Point(400, 200), 0);
    page->removeMouseJointToSprite(a);
    EXPECT_FALSE(page->hasMouseJoint(a));
    EXPECT_TRUE(page->hasMouseJoint(b));
    EXPECT_EQ(countJoints(e_revoluteJoint), 1) << "the pin's user data is the node, not the sprite";
    // Sprite a gets a finger joint again, so that removing them all has two to find, with the pin
    // still among the joints.
    page->addMouseJointToSprite(a, Point(200, 200), 0);
    page->removeAllMouseJoint();
    EXPECT_EQ(countJoints(e_mouseJoint), 0);
    EXPECT_EQ(countJoints(e_revoluteJoint), 1);
}

TEST_F(PagePhysicsTest, APinHoldsItsAnchorWhileTheSignSwings) {
    windowWalls();
    LumekoSprite* sign = sprite(1, 40, 200, Point(400, 500));
    // Anchor y counts from the top while engine y grows upward, so (0.5, 0) is 100 points above
    // the centre: (400, 600) on the page, which is (12.5, 18.75) metres on the ground body and (0,
    // 3.125) on the sign.
    page->addJointToWorld(sign, Point(0.5f, 0)); // the top edge's middle
    ASSERT_EQ(countJoints(e_revoluteJoint), 1);
    auto* pin = static_cast<b2RevoluteJoint*>(page->getWorld()->GetJointList());
    EXPECT_EQ(pin->GetBodyA(), page->groundBody());
    EXPECT_EQ(pin->GetLocalAnchorB(), b2Vec2(0, 100 / 32.0f));
    EXPECT_EQ(pin->GetLocalAnchorA(), b2Vec2(12.5f, 600 / 32.0f));
    // A motor with target speed 0 works as a brake: it resists turning with a torque of at most
    // 100, so the swing dies down and is not blocked outright.
    EXPECT_TRUE(pin->IsMotorEnabled());
    EXPECT_FLOAT_EQ(pin->GetMotorSpeed(), 0);
    EXPECT_FLOAT_EQ(pin->GetMaxMotorTorque(), 100);
    EXPECT_FALSE(pin->IsLimitEnabled());
    EXPECT_TRUE(pin->GetCollideConnected());

    // The push is in radians per second, while the node's rotation below is read in degrees.
    sign->getBody()->SetAngularVelocity(4);
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        widest = std::max(widest, std::fabs(sign->node()->getRotation()));
        // The top of the sign stays where it was pinned.
        const b2Vec2 top = sign->getBody()->GetWorldPoint(b2Vec2(0, 100 / 32.0f));
        EXPECT_NEAR(top.x * 32, 400, 1.5);
        EXPECT_NEAR(top.y * 32, 600, 1.5);
    }
    EXPECT_GT(widest, 20) << "it swung";

    // A rotated sign is pinned at the rotated anchor.
    LumekoSprite* turned = sprite(2, 40, 200, Point(700, 400));
    // A node turns clockwise for positive degrees, so the top, 100 points above the centre, moves
    // 100 points to its right: 700 + 100 = 800, with y still 400.
    turned->node()->setRotation(90);
    page->addJointToWorld(turned, Point(0.5f, 0));
    // Box2D puts a new joint at the head of its list, so the head is the second pin.
    auto* second = static_cast<b2RevoluteJoint*>(page->getWorld()->GetJointList());
    EXPECT_NEAR(second->GetLocalAnchorA().x * 32, 800, 1e-3) << "the top turned to the right";
    EXPECT_NEAR(second->GetLocalAnchorA().y * 32, 400, 1e-3);
}

TEST_F(PagePhysicsTest, FourSoftCornerSpringsHoldADampingBodyAndOneFingerPullsItFortyOnePercentOfTheWay) {
    LumekoSprite* pad = sprite(1, 100, 100, Point(500, 400));
    // Makes the damping body as well as its springs: the 2 becomes the linear damping and the 1.5
    // the starting spin.
    page->addDistanceJointToSprite(pad, 120, 2, 1.5f);
    b2Body* body = pad->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(filterOf(body).groupIndex, -1) << "a damping body";
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 2);
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 1.5f);
    ASSERT_EQ(countJoints(e_distanceJoint), 4);
    // The springs run at 3 Hz, softer than the finger joint's 5 Hz.
    const float omega = kTwoPi * 3;
    for (b2Joint* j = page->getWorld()->GetJointList(); j; j = j->GetNext()) {
        auto* spring = static_cast<b2DistanceJoint*>(j);
        EXPECT_NEAR(spring->GetStiffness(), body->GetMass() * omega * omega, 1e-2);
        EXPECT_FLOAT_EQ(spring->GetDamping(), 0);
        EXPECT_FALSE(spring->GetCollideConnected());
        // The two ends coincide, so the rest length is next to nothing, and any shift of the pad
        // stretches all four springs back towards the start.
        EXPECT_LE(spring->GetLength(), b2_linearSlop);
        // Both ends at one corner of the picture.
        const b2Vec2 a = spring->GetAnchorA(), b = spring->GetAnchorB();
        EXPECT_NEAR((a - b).Length(), 0, 1e-5);
        EXPECT_NEAR(std::fabs(a.x * 32 - 500), 50, 1e-3);
        EXPECT_NEAR(std::fabs(a.y * 32 - 400), 50, 1e-3);
    }
    // The starting spin is taken away so that it does not disturb the place where the pad settles.
    body->SetAngularVelocity(0);
    // The touch-down is offered twice; the pad is still pulled by one joint. Stiffnesses 100
    // against 4 x 36 (the squares of 5 Hz and 3 Hz) settle it at 100/244 of the pull.
    page->addMouseJointToSprite(pad, Point(500, 400), 0);
    page->addMouseJointToSprite(pad, Point(500, 400), 0);
    page->updateMouseJointOfSprite(pad, Point(600, 400));
    // Neither the springs nor the finger joint have damping of their own. The body's linear
    // damping brings the pad to rest, and ten seconds leave time for that.
    frames(600);
    // Stiffness grows with the square of the frequency: 25 for the finger against 4 * 9 = 36 for
    // the springs. The pad stops at 25 / 61 of the 100 points, about 41, the same share as 100 /
    // 244.
    EXPECT_NEAR(pad->node()->getPositionX() - 500, 100 * 100 / 244.0f, 1.5);
}
