/*
 * Checks what a sprite does with a trigger, using plain sprites that run the real matching instead
 * of recording ones. Activating a trigger picks the records that fit the trigger, the sprite's
 * state and what is already running, starts them and reports the result as a trace event, which
 * the fixture's sink turns into an Offer. Other tests cover the steps around this: whether a touch
 * lies on the sprite, down to the single pixel, which triggers follow when fingers leave, and how
 * touches convert to fractions of the picture. Tests that loop over cases clear the offers or
 * remove the sprite so that one case cannot colour the next.
 */
#include "InputTestSupport.h"

#include "engine/actions/DelayTime.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "player/book/Book.h"
#include "player/book/TraceHook.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace {
// One "trigger" event of the trace.
struct Offer {
    int tag;
    int trigger;
    int matched;
    bool started;
};

class SpriteTriggerTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        // The sink captures the fixture itself, so TearDown has to take it out before the fixture
        // is destroyed.
        TraceHook::setSink([this](const std::string& event, const std::vector<TraceHook::Field>& fields) {
            if (event != "trigger") return;
            // Zeroed first, so a field the event does not carry reads as 0 or false. std::get
            // throws if a field holds another type than the one asked for.
            Offer offer{};
            for (const TraceHook::Field& f : fields) {
                if (f.key == "tag") offer.tag = int(std::get<long long>(f.value));
                if (f.key == "trigger") offer.trigger = int(std::get<long long>(f.value));
                if (f.key == "matched") offer.matched = int(std::get<long long>(f.value));
                if (f.key == "started") offer.started = std::get<bool>(f.value);
            }
            offers.push_back(offer);
        });
    }
    void TearDown() override {
        TraceHook::setSink({});
        InputTest::TearDown();
    }

    // A plain sprite (real trigger walk) of 100 x 100 centred at `at`, on the page.
    // With a picture given, the sprite shows it instead.
    LumekoSprite* addPlainSprite(int tag, Point at, float size = 100, Texture2D* picture = nullptr,
                                 int layer = 0) {
        LumekoSprite* sprite = LumekoSprite::create();
        // With a picture the node takes its size from the texture and `size` is not used, which is
        // why such callers pass 0.
        Sprite* node = picture ? Sprite::createWithTexture(picture) : Sprite::create();
        if (!picture) node->setTextureRect(Rect(0, 0, size, size));
        sprite->setNode(node);
        sprite->setLayer(layer);
        sprite->setTag(tag);
        sprite->setType(NodeTypeImage);
        sprite->setPage(page.get());
        page->addObjectToPage(sprite, -1);
        node->setPosition(at);
        return sprite;
    }
    // A record that the factory turns into a short wait on the sprite itself.
    ActionProperties* waitOn(LumekoSprite* sprite, int trigger, int localState = -1) {
        ActionProperties* a = record(ActionTypeWait, trigger);
        a->duration = 5;
        a->localState = localState;
        sprite->getActions().push_back(a);
        return a;
    }
    std::vector<int> triggersOf(int tag) const {
        std::vector<int> result;
        for (const Offer& o : offers)
            if (o.tag == tag) result.push_back(o.trigger);
        return result;
    }

    std::vector<Offer> offers;
};

// Opaque frames of 40 x 40 side by side; the top-left quadrant of the last one is transparent.
Texture2D* pictureWithClearCorner(int frames = 1) {
    // The frames form one strip, so two frames make a picture 80 wide and the clear block covers
    // columns 40 to 59 of rows 0 to 19. Row 0 is the top of the picture.
    const int width = 40 * frames;
    // Four bytes per pixel, all 255, make everything opaque white to begin with. In an 80 wide
    // strip, the pixel at row 1, column 40 starts at byte (80 + 40) * 4 = 480.
    std::vector<uint8_t> pixels(size_t(width) * 40 * 4, 255);
    for (int row = 0; row < 20; ++row)
        for (int column = width - 40; column < width - 20; ++column)
            for (int channel = 0; channel < 4; ++channel)
                pixels[size_t((row * width + column) * 4 + channel)] = 0;
    auto* texture = new Texture2D();
    texture->autorelease();
    texture->initWithData(pixels.data(), PixelFormat::RGBA8888, width, 40, Size(float(width), 40), false);
    return texture;
}
} // namespace

TEST_F(SpriteTriggerTest, MovesStandFirstAndTheirOrderAlternatesBetweenActivations) {
    LumekoSprite* sprite = addPlainSprite(1, Point(500, 400));
    ActionProperties* other = record(ActionTypeWait, 77);
    ActionProperties* a = record(ActionTypeMove, 78);
    ActionProperties* fade = record(ActionTypeFade, 79);
    ActionProperties* b = record(ActionTypeMove, 80);
    sprite->getActions() = {other, a, fade, b};

    // No record waits for 99, so the reordering happens even though nothing starts. The result is
    // that of moving each move record to the front in turn: a goes first, then b passes it, giving
    // b, a, other, fade. The second activation meets b before a, so a ends in front. The other
    // records keep their order.
    sprite->activateActionsWithTriggerType(99);
    EXPECT_EQ(sprite->getActions(), (std::vector<ActionProperties*>{b, a, other, fade}));
    sprite->activateActionsWithTriggerType(99);
    EXPECT_EQ(sprite->getActions(), (std::vector<ActionProperties*>{a, b, other, fade}));
}

TEST_F(SpriteTriggerTest, OnlyActionsForTheCurrentStateAndTriggerMatch) {
    struct Case {
        int state;
        int trigger;
        int matched;
    };
    // The sprite gets one record for state 1 and one for state 2, both on trigger 0. In state 1 or
    // 2 exactly one fits; state 3 and trigger 30 fit neither.
    const Case cases[] = {{1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {1, 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " trigger " << c.trigger);
        offers.clear();
        LumekoSprite* sprite = addPlainSprite(c.state * 100 + c.trigger, Point(500, 400));
        waitOn(sprite, 0, 1);
        waitOn(sprite, 0, 2);
        sprite->setState(c.state);
        const bool started = sprite->activateActionsWithTriggerType(c.trigger);
        // One activation gives one trace event, also when nothing matches; matched is then 0 and
        // started is false.
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0].matched, c.matched);
        EXPECT_EQ(started, c.matched > 0);
        EXPECT_EQ(offers[0].started, started);
        sprite->stopAllActions();
    }
}

TEST_F(SpriteTriggerTest, RunningActionsAreNotStartedAgainUnlessTheyMayBe) {
    struct Case {
        const char* name;
        bool canRunWhileRunning;
        int willDoType;
        int recordTrigger;
        int matched;
        bool othersStopped;
    };
    const Case cases[] = {
        {"a running action is skipped", false, 0, 0, 0, false},
        {"a particle-like action runs again", true, 0, 0, 1, false},
        {"will-do 4 on its own trigger stops everything and starts again", false, 4, 0, 1, true},
        {"will-do 4 on another trigger is skipped", false, 4, 30, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offers.clear();
        LumekoSprite* sprite = addPlainSprite(1, Point(500, 400));
        ActionProperties* running = waitOn(sprite, c.recordTrigger);
        running->canRunWhileRunning = c.canRunWhileRunning;
        running->willDoType = c.willDoType;
        // The bystander is running but is not in the sprite's action list, so the trigger cannot
        // start it. Its isRunning flag shows whether the activation stopped everything on the
        // sprite or only looked at its own record.
        ActionProperties* bystander = record(ActionTypeFade, 55);
        for (ActionProperties* r : {running, bystander}) {
            r->isRunning = true;
            sprite->addRunningAction(DelayTime::create(10), r);
        }
        sprite->activateActionsWithTriggerType(0);
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0].matched, c.matched);
        EXPECT_EQ(bystander->isRunning, !c.othersStopped);
        sprite->stopAllActions();
        // The cases share tag 1, so the sprite leaves the page before the next one is added.
        page->removeObjectWithTag(1, -1);
    }
}

TEST_F(SpriteTriggerTest, DragsIgnoreTheStateOnlyInOldBooks) {
    struct Case {
        float version;
        int spriteState;
        bool follows;
    };
    // The record belongs to state 1. At version 1.5 a sprite in state 2 is dragged all the same;
    // at 2.0 the states have to agree, and the sprite stays at 500 instead of following the finger
    // to 520.
    const Case cases[] = {{1.5f, 1, true}, {1.5f, 2, true}, {2.0f, 1, true}, {2.0f, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " state " << c.spriteState);
        Book::sharedBook()->setVersion(c.version);
        LumekoSprite* sprite = addPlainSprite(1, Point(500, 400));
        ActionProperties* drag = record(ActionTypeDrag, 1);
        drag->localState = 1;
        sprite->getActions().push_back(drag);
        sprite->setState(c.spriteState);
        Touch* touch = newTouch(1, Point(500, 400));
        // The sprite has to hold the finger before the move is activated on it.
        sprite->addTouchId(touch);
        moveTo(touch, Point(520, 400));
        sprite->activateActionsWithInfo(TriggerTouchMoved, touch);
        EXPECT_EQ(sprite->node()->getPosition().x, c.follows ? 520.0f : 500.0f);
        // Empties the list directly, so the triggers that deleteTouchId offers for the last finger
        // are not raised.
        sprite->getTouches().clear();
        page->removeObjectWithTag(1, -1);
    }
}

TEST_F(SpriteTriggerTest, PixelExactSpritesLetTouchesOnClearPixelsThrough) {
    // The picture spans (480, 380)-(520, 420).
    LumekoSprite* sprite = addPlainSprite(1, Point(500, 400), 0, pictureWithClearCorner());
    sprite->setPixelHitTest(true);

    struct Case {
        const char* name;
        Point at;
        bool hits;
    };
    // With the picture's lower left corner at (480, 380), the touch (485, 415) is 5 from the left
    // and 5 from the top, inside the clear 20 x 20 block. The edges count as part of the sprite,
    // but x = 520 is column 40 where the last one is 39, and y = 420 is likewise one row too far.
    // Such points have no pixel to look up and count as hits.
    const Case cases[] = {
        {"clear top-left corner", Point(485, 415), false},
        {"opaque bottom-left", Point(485, 385), true},
        {"opaque top-right", Point(515, 415), true},
        {"right edge is inside, beyond the map is not clear", Point(520, 385), true},
        {"top edge of the clear corner is beyond the map", Point(485, 420), true},
        {"just outside", Point(520.5f, 385), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Touch* touch = newTouch(1, c.at);
        EXPECT_EQ(sprite->containsTouchLocation(touch), c.hits);
    }
    // Without the pixel test the rectangle alone decides, so the same clear corner takes the
    // touch.
    sprite->setPixelHitTest(false);
    EXPECT_TRUE(sprite->containsTouchLocation(newTouch(2, Point(485, 415))));
}

TEST_F(SpriteTriggerTest, APixelExactSpriteOfAbsurdScaleAndTurnTakesNoTouch) {
    // Such a transform has no inverse worth the name: the point within the picture is not a number.
    LumekoSprite* sprite = addPlainSprite(1, Point(500, 400), 0, pictureWithClearCorner());
    sprite->setPixelHitTest(true);
    // 3e38 is close to the largest float, about 3.4e38, so products with it overflow to infinity
    // and can end up as not a number. Turning such a value into an integer pixel index is
    // undefined in C++, so the touch has to be refused before that.
    sprite->node()->setScale(3e38f);
    sprite->node()->setRotation(1e38f);
    for (const Point& at : {Point(500, 400), Point(485, 415), Point(0, 0)})
        EXPECT_FALSE(sprite->containsTouchLocation(newTouch(1, at))) << at.x << "," << at.y;
}

TEST_F(SpriteTriggerTest, AFrameOfASheetIsTestedAgainstItsOwnPixels) {
    LumekoSprite* sprite = addPlainSprite(1, Point(500, 400), 0, pictureWithClearCorner(2));
    // Shows the second frame. The touch at (485, 415) is column 5 of the frame but column 45 of
    // the strip; without the frame's offset it would land in the first frame, which is opaque
    // throughout.
    sprite->getSprite()->setTextureRect(Rect(40, 0, 40, 40));
    sprite->setPixelHitTest(true);
    EXPECT_FALSE(sprite->containsTouchLocation(newTouch(1, Point(485, 415))));
    EXPECT_TRUE(sprite->containsTouchLocation(newTouch(2, Point(515, 415))));
    EXPECT_TRUE(sprite->containsTouchLocation(newTouch(3, Point(485, 385))));
}

TEST_F(SpriteTriggerTest, ATouchOnAClearCornerGoesToTheSpriteBelow) {
    RecordingSprite* below = addSprite(2, Point(500, 400), 0, 0, 200);
    LumekoSprite* top = addPlainSprite(1, Point(500, 400), 0, pictureWithClearCorner(), 1);
    top->setPixelHitTest(true);
    waitOn(top, 0);
    // Registered by hand and then sorted, so that the layer 1 sprite comes before the layer 0 one
    // in the walk.
    dispatcher->addTargetedObject(top);
    dispatcher->sortTargetedObjects();

    Touch* corner = newTouch(1, Point(485, 415));
    down(corner);
    EXPECT_FALSE(top->hasTouchId(corner));
    // The walk passes the top sprite by, and the lower one is offered the complete down as if
    // nothing lay over it.
    EXPECT_EQ(offersTo(2), (std::vector<int>{45, 0, 0}));

    log.clear();
    Touch* solid = newTouch(2, Point(485, 385));
    down(solid);
    EXPECT_TRUE(top->hasTouchId(solid));
    EXPECT_TRUE(offersTo(2).empty()) << "the top sprite started its action";
    dispatcher->touchesCancelled({corner, solid});
    (void)below;
}

TEST_F(SpriteTriggerTest, TheLastFingerLeavingOffersItsTriggersOnce) {
    struct Case {
        const char* name;
        bool drag;
        Point glide;
        int fingersDropped; // 0: all at once
        std::vector<int> expected;
    };
    // Losing the last finger offers 23, and a sprite with a drag record also gets 3001 if it is at
    // rest or its glide exceeds the break range of 5. A glide of 3 stays within the range and
    // holds 3001 back; a glide of 30 does not. While a finger remains, nothing is offered.
    const Case cases[] = {
        {"all fingers at once", false, Point(0, 0), 0, {23}},
        {"one of two fingers", false, Point(0, 0), 1, {}},
        {"a dragged sprite that does not glide", true, Point(0, 0), 0, {23, 3001}},
        {"a dragged sprite gliding gently home", true, Point(3, 0), 0, {23}},
        {"a dragged sprite thrown beyond its margin", true, Point(30, 0), 0, {23, 3001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offers.clear();
        LumekoSprite* sprite = addPlainSprite(1, Point(500, 400));
        waitOn(sprite, 88);
        if (c.drag) {
            ActionProperties* drag = record(ActionTypeDrag, 1);
            drag->breakBounceRangeX = drag->breakBounceRangeY = 5;
            sprite->getActions().push_back(drag);
        }
        sprite->dragger().glideVelocity = c.glide;
        // Set beforehand to show that only the loss of the last finger clears it; with one finger
        // of two left it stays true.
        sprite->dragger().freezeOnRelease = true;
        Touch* a = newTouch(1, Point(500, 400));
        Touch* b = newTouch(2, Point(510, 400));
        sprite->addTouchId(a);
        sprite->addTouchId(b);
        sprite->deleteTouchId(newTouch(3, Point(0, 0))); // not held: nothing
        // A null touch drops every finger in one call, and the triggers still come once, not once
        // per finger.
        sprite->deleteTouchId(c.fingersDropped == 0 ? nullptr : a);
        EXPECT_EQ(triggersOf(1), c.expected);
        EXPECT_EQ(sprite->getTouches().size(), c.fingersDropped == 0 ? 0u : 1u);
        EXPECT_EQ(sprite->dragger().freezeOnRelease, c.fingersDropped != 0);
        sprite->getTouches().clear();
        page->removeObjectWithTag(1, -1);
    }
}

TEST_F(SpriteTriggerTest, TouchesConvertToFractionsOfThePictureAndBack) {
    LumekoSprite* sprite = addPlainSprite(1, Point(300, 200));
    sprite->getSprite()->setTextureRect(Rect(0, 0, 100, 50));
    // The picture is centred on (300, 200) and measures 100 x 50, so its corner is at (250, 175).
    // The offset (25, 10) gives 25 / 100 = 0.25 and 10 / 50 = 0.2.
    Touch* touch = newTouch(1, Point(275, 185)); // node point (25, 10)
    Point anchor = sprite->convertTouchToAnchor(touch);
    EXPECT_FLOAT_EQ(anchor.x, 0.25f);
    EXPECT_FLOAT_EQ(anchor.y, 0.2f);
    Point world = sprite->convertAchorToWorldLocation(anchor);
    EXPECT_FLOAT_EQ(world.x, 275);
    EXPECT_FLOAT_EQ(world.y, 185);

    // A picture at half its size: the same place on it is the same fraction, and back.
    sprite->getSprite()->setScale(0.5f);
    // At half size the corner moves to (275, 187.5). The offset (12.5, 5) on the page is again
    // (25, 10) in the node's own units, hence the same fractions.
    touch = newTouch(2, Point(287.5f, 192.5f));
    anchor = sprite->convertTouchToAnchor(touch);
    EXPECT_FLOAT_EQ(anchor.x, 0.25f);
    EXPECT_FLOAT_EQ(anchor.y, 0.2f);
    world = sprite->convertAchorToWorldLocation(anchor);
    EXPECT_FLOAT_EQ(world.x, 287.5f);
    EXPECT_FLOAT_EQ(world.y, 192.5f);
}

TEST_F(SpriteTriggerTest, ASpringOnItsTriggerSpinsTheSpritesBody) {
    // The page is replaced before any sprite is made, because addPlainSprite puts sprites on the
    // current one. The dispatcher is pointed at the new page as well, since it was set up with the
    // one being released.
    page = RefPtr<LumekoPage>::adopt(new LumekoPage(0, true, 2, 0, 2, 1));
    page->setPhysicsEnabled(true);
    dispatcher->setCurrentPage(page.get());
    LumekoSprite* sprite = addPlainSprite(1, Point(500, 400));
    LumekoSprite* other = addPlainSprite(2, Point(200, 400));
    ActionProperties* spring = record(ActionTypeSpring, 0);
    spring->torque = 3;
    sprite->getActions().push_back(spring);
    other->getActions().push_back(record(ActionTypeWait, 77));

    b2BodyDef def;
    def.type = b2_dynamicBody;
    // The body's user data carries the node, which ties each body to its sprite. The second body
    // is there to show that the spring spins its own sprite's body and no other.
    def.userData.pointer = reinterpret_cast<uintptr_t>(other->node());
    b2Body* otherBody = page->getWorld()->CreateBody(&def);
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite->node());
    b2Body* body = page->getWorld()->CreateBody(&def);

    sprite->activateActionsWithTriggerType(30);
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 0) << "another trigger";
    sprite->activateActionsWithTriggerType(0);
    // The test does not step the world in between, so the torque of 3 arrives directly as an
    // angular velocity and not as a force waiting for the next step.
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 3);
    EXPECT_FLOAT_EQ(otherBody->GetAngularVelocity(), 0);
    sprite->stopAllActions();
}
