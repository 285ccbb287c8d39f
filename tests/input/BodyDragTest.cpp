#include "InputTestSupport.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scheduler.h"
#include "player/book/PagePhysics.h"
#include "player/book/PageScene.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"
#include "tests/support/PlayerTestSupport.h"

#include <box2d/box2d.h>

#include <cmath>

using namespace engine;

namespace {
// A shown physics page (gravity 20 m/s^2 down, the walls along the window) with real sprites,
// fed by the page's touch dispatcher; frames run the engine's scheduler, so the page's frame step
// and the actions advance together.
class BodyDragTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        page = RefPtr<LumekoPage>::adopt(new LumekoPage(0, true, 2, 0, 2, 1));
        page->setPhysicsEnabled(true);
        page->setGravity(Point(20, 20));
        // Walls along the 1024 x 768 window, whatever view an earlier test left the director with.
        walls = std::make_unique<PhysicsWorldBoundaryProperties>(LumekoPhysicsWorldBoundaryPolygon);
        for (Point p : {Point(0, 0), Point(1024, 0), Point(1024, 768), Point(0, 768)})
            walls->points.push_back(std::make_unique<PhysicsWorldBoundaryPointProperties>(p));
        page->setPhysicsWorldBoundary(walls.get());
    }
    void TearDown() override {
        page->exitTransitionStarted();
        page->getScene()->onExit();
        EngineContext::actionManager()->removeAllActions();
        InputTest::TearDown();
    }
    // A picture at the engine point `at` with its actions.
    LumekoSprite* object(int tag, float size, Point at, std::vector<ActionProperties*> actions) {
        LumekoSprite* s = LumekoSprite::create();
        dressSprite(s, tag, size, size, NodeTypeImage);
        s->setPage(page.get());
        for (ActionProperties* a : actions)
            s->getActions().push_back(a);
        page->addObjectToPage(s, -1);
        s->node()->setPosition(at);
        return s;
    }
    // A ball that falls and is dragged.
    LumekoSprite* ball(Point at) {
        return object(1, 64, at, {record(ActionTypeFloat, 7), record(ActionTypeDrag, 0)});
    }
    // A pad on springs, pulled through a drag that shoots as `shootable` says.
    LumekoSprite* springPad(int shootable, float reach = 60) {
        spring = record(ActionTypeSpring, 7);
        spring->elasticity = reach;
        spring->resilience = 2;
        ActionProperties* drag = record(ActionTypeDrag, 0);
        drag->shootableType = shootable;
        return object(2, 100, kRest, {spring, drag});
    }
    // The page enters the stage, its appearance fires the page-appeared actions, and they play.
    void show() {
        page->getScene()->onEnter();
        page->getScene()->onEnterTransitionDidFinish();
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Clock::shared().advance(1 / 60.0);
            EngineContext::scheduler()->update(1 / 60.0f);
            AutoreleasePool::current().clear();
        }
    }
    Touch* press(int id, Point at) {
        Touch* touch = newTouch(id, at);
        down(touch);
        return touch;
    }
    // Moves the finger in steps of `step`, a frame after each.
    void pull(Touch* touch, Point to, float step = 10) {
        Point at = touch->getLocation();
        while (at != to) {
            Point d = to - at;
            float length = std::sqrt(d.x * d.x + d.y * d.y);
            at = length <= step ? to : at + d * (step / length);
            move(touch, at);
            frames(1);
        }
    }
    int joints(b2JointType type) const {
        int n = 0;
        for (b2Joint* j = page->getWorld()->GetJointList(); j; j = j->GetNext())
            n += j->GetType() == type;
        return n;
    }
    b2MouseJoint* pullOn(const LumekoSprite* s) const { return page->getPhysics()->mouseJointOfSprite(s); }
    static bool isShot(const LumekoSprite* s) {
        return s->getBody() && s->getBody()->GetFixtureList()->GetFilterData().categoryBits == 2 &&
               s->getBody()->GetJointList() == nullptr;
    }

    const Point kRest{500, 400};
    ActionProperties* spring = nullptr;
    std::unique_ptr<PhysicsWorldBoundaryProperties> walls;
};
} // namespace

TEST_F(BodyDragTest, ABodyFollowsTheFingerThroughOneJointAndFallsWhenLetGo) {
    LumekoSprite* b = ball(Point(300, 200));
    show();
    ASSERT_TRUE(b->hasBody());
    frames(120);
    EXPECT_NEAR(b->node()->getPositionY(), 32, 2) << "resting on the bottom edge";

    // The touch-down is offered twice (first finger, then touch down); one finger, one joint.
    Touch* finger = press(1, b->node()->getPosition());
    EXPECT_EQ(joints(e_mouseJoint), 1);
    pull(finger, Point(300, 500));
    frames(60);
    EXPECT_NEAR(b->node()->getPositionY(), 500, 10) << "held up by the finger";
    EXPECT_NEAR(b->node()->getPositionX(), 300, 10);

    up(finger);
    EXPECT_EQ(joints(e_mouseJoint), 0);
    frames(180);
    EXPECT_NEAR(b->node()->getPositionY(), 32, 2) << "fallen back";
}

TEST_F(BodyDragTest, ABodyIsPulledByItsFirstFingerOnlyAndASecondFingerLetsNothingGo) {
    ActionProperties* drag = record(ActionTypeDrag, 0);
    drag->pinchRotate = drag->pinchScale = true; // a second finger is held too
    LumekoSprite* b = object(1, 128, Point(400, 300), {record(ActionTypeFloat, 7), drag});
    show();
    page->getWorld()->SetGravity(b2Vec2(0, 0));
    Touch* first = press(1, Point(400, 300));
    Touch* second = press(2, Point(440, 300));
    ASSERT_EQ(b->getTouches().size(), 2u);
    EXPECT_EQ(joints(e_mouseJoint), 1);
    const b2Vec2 target = pullOn(b)->GetTarget();
    move(second, Point(600, 300));
    EXPECT_EQ(pullOn(b)->GetTarget(), target) << "the second finger does not pull";
    up(second);
    EXPECT_EQ(joints(e_mouseJoint), 1) << "lifting it does not let go";
    move(first, Point(420, 300));
    EXPECT_NEAR(pullOn(b)->GetTarget().x * 32, 420, 1e-3);
    up(first);
    EXPECT_EQ(joints(e_mouseJoint), 0);
}

TEST_F(BodyDragTest, ACancelledTouchAndAnOrientationChangeLetTheBodyGo) {
    LumekoSprite* b = ball(Point(300, 200));
    show();
    frames(60);
    Touch* finger = press(1, b->node()->getPosition());
    ASSERT_EQ(joints(e_mouseJoint), 1);
    dispatcher->touchesCancelled({finger});
    EXPECT_EQ(joints(e_mouseJoint), 0) << "a cancel offers no release, yet the finger is gone";

    // The orientation hook: joints and touches go; the next finger pulls again.
    Touch* next = press(2, b->node()->getPosition());
    ASSERT_EQ(joints(e_mouseJoint), 1);
    page->removeAllMouseJoint();
    page->removeAllTouchId();
    EXPECT_EQ(joints(e_mouseJoint), 0);
    up(next);
    press(3, b->node()->getPosition());
    EXPECT_EQ(joints(e_mouseJoint), 1);
}

// Each shootable kind of a pulled spring: whether it shoots once the pad is pulled past its reach
// while the finger moves (past reach, or having left the picture), or on the release. A shot
// flies off with half the pull vector, opposite to the pull, through the walls.
TEST_F(BodyDragTest, EachShootableKindShootsWhenItSays) {
    struct Case {
        const char* kind;
        int shootable;
        bool shootsWhilePulled;
        bool shootsOnRelease;
    };
    const Case cases[] = {
        {"none", SpriteDragger::kShootNever, false, false},
        {"touchupout", SpriteDragger::kShootOnReleaseOrLeaving, true, false},
        {"touchup", SpriteDragger::kShootOnRelease, false, true},
        {"touchout", SpriteDragger::kShootOnLeaving, true, false},
        {"disover", SpriteDragger::kShootPastReach, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        LumekoSprite* pad = springPad(c.shootable);
        show();
        ASSERT_EQ(joints(e_distanceJoint), 4);
        EXPECT_EQ(pad->dragger().springStartPosition, kRest);
        Touch* finger = press(1, kRest);
        ASSERT_EQ(joints(e_mouseJoint), 1);

        // Left, until the pad stands past its reach of 60 and the finger beyond its picture.
        float shotAt = 0;
        b2Vec2 velocity(0, 0);
        for (float x = kRest.x; x >= 260 && !isShot(pad); x -= 10) {
            move(finger, Point(x, kRest.y));
            if (isShot(pad)) {
                shotAt = pad->getBody()->GetPosition().x * 32;
                velocity = pad->getBody()->GetLinearVelocity();
                break;
            }
            frames(4);
        }
        EXPECT_EQ(isShot(pad), c.shootsWhilePulled);
        if (!c.shootsWhilePulled) {
            const bool held = pullOn(pad) != nullptr;
            EXPECT_EQ(held, c.shootable != SpriteDragger::kShootNever)
                << "a none spring lets go past its reach";
            up(finger);
            if (isShot(pad)) {
                shotAt = pad->getBody()->GetPosition().x * 32;
                velocity = pad->getBody()->GetLinearVelocity();
            }
            EXPECT_EQ(isShot(pad), c.shootsOnRelease);
        }
        if (!isShot(pad)) {
            frames(240);
            EXPECT_NEAR(pad->node()->getPositionX(), kRest.x, 3) << "back at rest on its springs";
            continue;
        }
        EXPECT_LT(shotAt, kRest.x - 60);
        EXPECT_NEAR(velocity.x, (kRest.x - shotAt) / 2, 1e-3) << "half the pull vector";
        EXPECT_NEAR(velocity.y, 0, 1);
        frames(60);
        EXPECT_GT(pad->node()->getPositionX(), 1100) << "through the right wall";
    }
}

TEST_F(BodyDragTest, LiftingAnotherFingerShootsNoSpring) {
    LumekoSprite* pad = springPad(SpriteDragger::kShootOnRelease);
    show();
    Touch* finger = press(1, kRest);
    pull(finger, Point(400, 400));
    Touch* other = press(2, Point(900, 100));
    up(other);
    EXPECT_FALSE(isShot(pad));
    EXPECT_EQ(joints(e_distanceJoint), 4);
    EXPECT_EQ(joints(e_mouseJoint), 1) << "still pulled";
    up(finger);
    EXPECT_TRUE(isShot(pad)) << "its own finger's release shoots";
}
