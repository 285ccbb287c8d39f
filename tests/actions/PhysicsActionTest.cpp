/*
 * Fires physics and depth actions at sprites and checks what they leave behind: the sprite's Box2D
 * body, the joints holding it, the record's running flag and the object's place among its
 * siblings. The fixture swaps the base page for one with physics on. Each test then builds sprites
 * and action records with the base helpers, fires a record, advances a few frames and reads the
 * world. Lengths in the world are metres of 32 pixels, so expectations given in pixels are
 * converted.
 */
#include "ActionTestSupport.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "player/actions/LumekoAction.h"
#include "player/book/PagePhysics.h"
#include "player/input/SpriteDragger.h"

#include <box2d/box2d.h>

using namespace engine;

namespace {
// The action fixture on a page that simulates physics. The world is not stepped: bodies stay
// where the actions put them.
class PhysicsActionTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        // The base page's layer leaves the stage before the pointer is replaced. The new page gets
        // physics and gravity before its own layer enters.
        page->getRootLayer()->onExit();
        page = RefPtr<LumekoPage>::adopt(new LumekoPage(1, true, 2, 0, 2, 3));
        page->setPhysicsEnabled(true);
        page->setGravity(Point(0, 20));
        page->getRootLayer()->onEnter();
    }
    // Counts over the whole world, so a test that runs several cases on one page must subtract the
    // count taken before.
    int joints(b2JointType type) const {
        int n = 0;
        for (b2Joint* j = page->getWorld()->GetJointList(); j; j = j->GetNext())
            n += j->GetType() == type;
        return n;
    }
    // Vertex 2 of a Box2D box is its (+x, +y) corner, which equals the half size only if the box
    // is centred on the body. The sprite needs a body whose first fixture is a polygon, as the
    // cast is unchecked.
    static b2Vec2 halfExtents(const LumekoSprite* s) {
        return static_cast<b2PolygonShape*>(s->getBody()->GetFixtureList()->GetShape())->m_vertices[2];
    }
};
} // namespace

TEST_F(PhysicsActionTest, APhysicsMotionOnAChildObjectDoesNothingAndSetsNoRunningFlag) {
    ScriptedSprite* parent = addSprite(1);
    ScriptedSprite* child = addSprite(2);
    child->setParentTag(1);
    for (int type : {ActionTypeFloat, ActionTypeSwing, ActionTypeSpring, ActionTypeAddZdepth}) {
        SCOPED_TRACE(type);
        ActionProperties* r = record(type);
        EXPECT_EQ(fire(child, r), nullptr);
        // Two frames give an action that was wrongly started the time to make a body or set its
        // flag.
        frames(2);
        EXPECT_FALSE(r->isRunning);
        EXPECT_FALSE(child->hasBody());
    }
    // Counted once after all four kinds, so a body given to the parent by mistake would show as
    // well.
    EXPECT_EQ(page->getWorld()->GetBodyCount(), 0);
    (void)parent;
}

TEST_F(PhysicsActionTest, AFloatGivesAFreeBodyAndStaysRunningAfterItsEnd) {
    ScriptedSprite* s = addSprite(1, 320, 240);
    ActionProperties* r = record(ActionTypeFloat);
    ASSERT_NE(fire(s, r), nullptr);
    // The body is looked for only after frames have run, not straight after the firing.
    frames(2);
    ASSERT_TRUE(s->hasBody());
    b2Body* body = s->getBody();
    // Fixtures sharing a positive group index always collide in Box2D, and those sharing a
    // negative one never do. The spring test below expects -1.
    EXPECT_EQ(body->GetFixtureList()->GetFilterData().groupIndex, 1) << "a sprite body";
    EXPECT_TRUE(r->isRunning) << "fires once";
    EXPECT_EQ(fire(s, r), nullptr) << "still running";

    // Stopped and floated again: the old body goes and a new one comes.
    s->stopAllActions();
    // Clearing the flag is what lets the same record fire again.
    EXPECT_FALSE(r->isRunning);
    ASSERT_NE(fire(s, r), nullptr);
    frames(2);
    EXPECT_EQ(page->getWorld()->GetBodyCount(), 1);
    EXPECT_NE(s->getBody(), nullptr);
}

// Both cases share one page. Policy 0 refuses the second touch, so the joints go from 0 to 1 and
// stay there. Policy 4 stops the swing and starts it anew while the first pin remains: the joints
// go from 1 to 2 to 3, two more than before.
TEST_F(PhysicsActionTest, ASecondTouchOnASwungSpriteMakesASecondPinOnlyWhenItStopsAllFirst) {
    struct Case {
        int willDoType;
        int pins;
    };
    for (Case c : {Case{0, 1}, Case{4, 2}}) {
        SCOPED_TRACE(c.willDoType);
        LumekoSprite* sign = addPageSprite(10 + c.willDoType, 300, 400);
        ActionProperties* swing = record(ActionTypeSwing, 0);
        swing->anchor = Point(0.5f, 0);
        swing->willDoType = c.willDoType;
        sign->getActions().push_back(swing);
        const int before = joints(e_revoluteJoint);
        sign->activateActionsWithTriggerType(0);
        frames(2);
        ASSERT_TRUE(sign->hasBody());
        EXPECT_EQ(joints(e_revoluteJoint) - before, 1);
        sign->activateActionsWithTriggerType(0);
        frames(2);
        EXPECT_EQ(joints(e_revoluteJoint) - before, c.pins);
    }
}

TEST_F(PhysicsActionTest, ASpringNotesItsRestAndHangsADampingBodyOnFourCornerSprings) {
    ScriptedSprite* s = addSprite(1, 500, 400);
    ActionProperties* r = record(ActionTypeSpring);
    r->elasticity = 120;
    r->resilience = 2.5f;
    r->torque = 4;
    ASSERT_NE(fire(s, r), nullptr);
    frames(2);
    // The rest position is kept in page pixels, not in world metres.
    EXPECT_EQ(s->dragger().springStartPosition, Point(500, 400));
    ASSERT_TRUE(s->hasBody());
    EXPECT_EQ(s->getBody()->GetFixtureList()->GetFilterData().groupIndex, -1) << "a damping body";
    EXPECT_FLOAT_EQ(s->getBody()->GetLinearDamping(), 2.5f);
    // The torque becomes the starting spin. It can be compared exactly because no world step has
    // damped it yet.
    EXPECT_FLOAT_EQ(s->getBody()->GetAngularVelocity(), 4);
    EXPECT_EQ(joints(e_distanceJoint), 4);
    EXPECT_TRUE(r->isRunning);
}

TEST_F(PhysicsActionTest, AddZDepthReplacesTheDepthAndSortsTheObjectAmongItsSiblings) {
    ScriptedSprite* deep = addSprite(1);
    ScriptedSprite* middle = addSprite(2);
    deep->setZdepth(10);
    // The object's depth and its node's z order are separate values, so the setup writes both.
    page->getLayers()[0]->reorderChild(deep->node(), 10);
    middle->setZdepth(5);
    page->getLayers()[0]->reorderChild(middle->node(), 5);
    ActionProperties* r = record(ActionTypeAddZdepth);
    r->addZdepthValue = 3;
    ASSERT_NE(fire(deep, r), nullptr);
    frames(2);
    // The value replaces the old depth in spite of the action's name: 10 becomes 3, not 13.
    EXPECT_EQ(deep->getZdepth(), 3);
    EXPECT_EQ(deep->node()->getZOrder(), 3);
    Layer* layer = page->getLayers()[0];
    layer->sortAllChildren();
    const auto& children = layer->getChildren();
    // Gives a node's index in drawing order, where a lower index is drawn first.
    auto at = [&](Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
    EXPECT_LT(at(deep->node()), at(middle->node())) << "drawn below the object at depth 5";
}

// The depth callback holds its object in the action, not in a record of its own: stopped before
// it runs, the action lets the object go and changes nothing.
TEST_F(PhysicsActionTest, AnAddZDepthStoppedBeforeItsCallbackLetsItsObjectGo) {
    ScriptedSprite* s = addSprite(1);
    s->setZdepth(4);
    frames(1);
    const uint32_t before = s->getReferenceCount();
    ActionProperties* r = record(ActionTypeAddZdepth);
    r->addZdepthValue = 7;
    // A one-second delay keeps the callback from running within the few frames played here.
    r->delay = 1;
    ASSERT_NE(fire(s, r), nullptr);
    frames(2);
    EXPECT_GT(s->getReferenceCount(), before) << "held while it waits";
    s->stopAllActions();
    // The count is read again only after further frames, so references dropped while frames run
    // are gone by then.
    frames(2);
    EXPECT_EQ(s->getReferenceCount(), before);
    EXPECT_EQ(s->getZdepth(), 4);
}

// A scale on a sprite with a body re-makes the body every frame and at its end, so the collision
// shape follows the picture; a swinging sprite is re-pinned at its swing's anchor, and one whose
// swing may not run in its state keeps its body.
TEST_F(PhysicsActionTest, AScaledBodyFollowsThePictureFrameByFrame) {
    ScriptedSprite* s = addSprite(1, 320, 240);
    // A centred anchor is what makes the corner read by halfExtents equal to half the size.
    s->setNodeAnchorPoint(Point(0.5f, 0.5f), false);
    page->addBodyToSprite(s);
    ActionProperties* scale = record(ActionTypeScale);
    scale->destScaleX = scale->destScaleY = 4;
    scale->duration = 0.5f;
    ASSERT_NE(fire(s, scale), nullptr);
    float last = 0;
    int grew = 0;
    // Forty frames outlast the half-second scale, which takes about thirty at 60 frames a second.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        ASSERT_TRUE(s->hasBody());
        const float half = halfExtents(s).x;
        grew += half > last;
        last = half;
    }
    EXPECT_GT(grew, 10) << "re-made while it grew";
    // The 40-pixel picture at scale 4 is 160 pixels wide; half of that is 80, or 2.5 metres.
    EXPECT_NEAR(halfExtents(s).x, 40 * 4 / 2 / 32.0f, 1e-4) << "the end scale";
    EXPECT_EQ(s->getBody()->GetFixtureList()->GetFilterData().groupIndex, 0) << "the kept kind";

    // Swinging: re-pinned about the swing's anchor, one pin at a time.
    ScriptedSprite* sign = addSprite(2, 600, 400);
    // Nothing here fires trigger 99. The record is present only for the scale to find, and the
    // first pin is made by hand below.
    ActionProperties* swing = record(ActionTypeSwing, 99);
    swing->anchor = Point(0.5f, 0);
    sign->getActions().push_back(swing);
    page->addJointToWorld(sign, swing->anchor);
    ActionProperties* grow = record(ActionTypeScale);
    grow->destScaleX = grow->destScaleY = 2;
    grow->duration = 0.2f;
    ASSERT_NE(fire(sign, grow), nullptr);
    frames(20);
    // Exactly one pin after many re-makes shows that each new pin replaced the one before. It is
    // also the world's only joint, so the cast below fits.
    ASSERT_EQ(joints(e_revoluteJoint), 1);
    auto* pin = static_cast<b2RevoluteJoint*>(page->getWorld()->GetJointList());
    EXPECT_EQ(pin->GetBodyB(), sign->getBody());
    // Record anchors measure y down from the top, while the body's y runs up. The top edge of the
    // 80-pixel picture therefore lies 40 pixels above the centre.
    EXPECT_NEAR(pin->GetLocalAnchorB().y * 32, 40 * 2 / 2.0f, 1e-3) << "the top of the doubled picture";

    // A swing written for another state: the body is left as it is.
    swing->localState = 7;
    // The picture halves during the next scale, yet the body must remain this same object.
    b2Body* before = sign->getBody();
    ActionProperties* shrink = record(ActionTypeScale);
    shrink->destScaleX = shrink->destScaleY = 1;
    shrink->duration = 0.2f;
    ASSERT_NE(fire(sign, shrink), nullptr);
    frames(20);
    EXPECT_EQ(sign->getBody(), before);
}
