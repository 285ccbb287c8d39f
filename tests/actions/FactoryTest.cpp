/*
 * Checks how action records become engine actions: which class each record type gives, how the
 * factory corrects fields in the record, and what it already does to the target while building.
 * Tests that only look at the result call build, which hands the record straight to the factory;
 * tests that need motion or host calls go through fire and then play frames. Classes are compared
 * as type indexes, with a null action mapped to the index of nullptr_t, so that a refusal can
 * stand in an expectation table beside real classes. Records are written to during a build, so
 * several tests read the record again afterwards.
 */
#include "ActionTestSupport.h"

#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBack.h"
#include "engine/actions/EaseBounce.h"
#include "engine/actions/EaseElastic.h"
#include "engine/actions/EaseExponential.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/EaseSine.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SkewBy.h"
#include "engine/actions/SkewTo.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "player/actions/ActionFactory.h"
#include "player/actions/LumekoJump.h"
#include "player/actions/LumekoMove.h"
#include "player/actions/LumekoRotate.h"
#include "player/actions/LumekoScale.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/PageScene.h"
#include "player/document/BookProperties.h"
#include "player/util/LumekoRandom.h"
#include "tests/support/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <typeindex>

using namespace engine;

namespace {

// Adds three helpers to the shared action fixture: one to build without running, and two that turn
// an ease row or an action into a type index, so both sides of a comparison have the same form.
class FactoryTest : public ActionTest {
  protected:
    // Passes null as the factory's third argument and runs nothing, so whatever a test sees on the
    // sprite or the record after this call was done by the build itself.
    RefPtr<FiniteTimeAction> build(LumekoObject* target, ActionProperties* r) {
        return ActionFactory::distinguishActionType(target, r, nullptr);
    }
    // The ease class each `easeType` row wraps in; rows 0 and 19 (after its draw) wrap in nothing.
    static std::type_index easeClass(int row) {
        // The position in the table is the ease row, so the order must not change: row 3 is
        // EaseInOut, row 13 is EaseBounceIn. An entry of void means that the action comes back
        // bare.
        static const std::type_index table[] = {
            typeid(void),
            typeid(EaseIn),
            typeid(EaseOut),
            typeid(EaseInOut),
            typeid(EaseExponentialIn),
            typeid(EaseExponentialOut),
            typeid(EaseExponentialInOut),
            typeid(EaseSineIn),
            typeid(EaseSineOut),
            typeid(EaseSineInOut),
            typeid(EaseElasticIn),
            typeid(EaseElasticOut),
            typeid(EaseElasticInOut),
            typeid(EaseBounceIn),
            typeid(EaseBounceOut),
            typeid(EaseBounceInOut),
            typeid(EaseBackIn),
            typeid(EaseBackOut),
            typeid(EaseBackInOut),
            typeid(void),
        };
        // A row outside 0 to 19 counts as unwrapped, which lets the ease test probe -1, 20 and 21
        // without reading past the table.
        return row >= 0 && row < 20 ? table[row] : typeid(void);
    }
    // Dereferencing inside typeid gives the class of the object itself, not of the pointer's
    // declared type. Null is answered first, because typeid on a dereferenced null pointer would
    // throw.
    static std::type_index classOf(const FiniteTimeAction* a) {
        return a ? typeid(*a) : typeid(std::nullptr_t);
    }
};

TEST_F(FactoryTest, DispatchBuildsOneKindOfActionPerType) {
    struct Case {
        int type;
        std::type_index built;
    };
    // An entry of nullptr_t means that the factory must return no action at all. The last entry,
    // 999, checks that an arbitrary number also ends in null. Several types share CallFuncN or
    // Sequence, so this table shows the class built and not what the action does.
    const Case cases[] = {
        {ActionTypeLink, typeid(CallFuncN)},
        {ActionTypeMove, typeid(LumekoMove)},
        {ActionTypeRotateTo, typeid(RotateTo)},
        {ActionTypeRotateBy, typeid(LumekoRotate)},
        {ActionTypeScale, typeid(LumekoScale)},
        {ActionTypeFade, typeid(FadeTo)},
        {ActionTypeWaddle, typeid(Sequence)},
        {ActionTypeDrag, typeid(std::nullptr_t)},
        {ActionTypeConstraintDrag, typeid(std::nullptr_t)},
        {ActionTypeWait, typeid(DelayTime)},
        {ActionTypeJump, typeid(LumekoJump)},
        {ActionTypeBlink, typeid(Sequence)},
        {ActionTypeFlip, typeid(LumekoScale)},
        {ActionTypeShear, typeid(SkewTo)},
        {ActionTypeSkewTo, typeid(std::nullptr_t)},
        {ActionTypeSetBackgroundColor, typeid(std::nullptr_t)},
        {ActionTypeSave, typeid(std::nullptr_t)},
        {ActionTypeFloat, typeid(CallFuncN)},
        {ActionTypeSwing, typeid(CallFuncN)},
        {ActionTypeExitBook, typeid(CallFuncN)},
        {ActionTypeSpring, typeid(CallFuncN)},
        {ActionTypePuzzle, typeid(std::nullptr_t)},
        {ActionTypeAddZdepth, typeid(CallFuncN)},
        {ActionTypeParticle, typeid(CallFuncN)},
        {ActionTypeUnknown, typeid(std::nullptr_t)},
        {999, typeid(std::nullptr_t)},
    };
    ScriptedSprite* sprite = addSprite(1);
    for (const Case& c : cases) {
        ActionProperties* r = record(c.type);
        // The flip entry needs a direction that gives an action; with direction 4 the factory
        // returns null, as FlipDirections below shows.
        r->flipDirection = 0;
        EXPECT_EQ(classOf(build(sprite, r).get()), c.built) << "type " << c.type;
    }
}

// Both records give a LumekoScale, so the class alone can't tell them apart. The difference is the
// object field: the scale carries its sprite, the flip leaves it null.
TEST_F(FactoryTest, ScaleKnowsItsSpriteFlipDoesNot) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* scale = record(ActionTypeScale);
    scale->destScaleX = scale->destScaleY = 2;
    ActionProperties* flip = record(ActionTypeFlip);
    flip->flipDirection = 2;
    RefPtr<FiniteTimeAction> scaled = build(sprite, scale);
    RefPtr<FiniteTimeAction> flipped = build(sprite, flip);
    EXPECT_EQ(static_cast<LumekoScale*>(scaled.get())->object, sprite);
    EXPECT_EQ(static_cast<LumekoScale*>(flipped.get())->object, nullptr);
}

TEST_F(FactoryTest, EaseTableWrapsTheWholeActionOncePerRow) {
    ScriptedSprite* sprite = addSprite(1);
    // Runs from one below the table to two past its end, so unknown rows are shown to leave the
    // rotation bare and not to fail the build.
    for (int row = -1; row <= 21; ++row) {
        // Row 19 draws its ease at random and has no fixed class to expect; the next test covers
        // it.
        if (row == 19) continue;
        ActionProperties* spin = record(ActionTypeRotateBy);
        spin->angle = 10;
        spin->easeType = row;
        RefPtr<FiniteTimeAction> built = build(sprite, spin);
        const std::type_index expected = easeClass(row);
        if (expected == typeid(void)) {
            EXPECT_EQ(classOf(built.get()), typeid(LumekoRotate)) << "ease " << row;
            continue;
        }
        EXPECT_EQ(classOf(built.get()), expected) << "ease " << row;
        // The inner action can only be reached through ActionEase, and the assertion ends the test
        // before a null pointer would be used. The inner class must be LumekoRotate itself: a
        // second ease in between would mean that the action was wrapped twice.
        auto* ease = dynamic_cast<ActionEase*>(built.get());
        ASSERT_NE(ease, nullptr) << "ease " << row;
        EXPECT_EQ(classOf(ease->getInnerAction()), typeid(LumekoRotate)) << "ease " << row;
    }
}

TEST_F(FactoryTest, RandomEasePicksTheSameRowWithinOneSecond) {
    ScriptedSprite* sprite = addSprite(1);
    // The expected row is worked out here from the current whole second as seed, then one draw
    // modulo 20. The builds below have to arrive at that same row by themselves.
    const long second = static_cast<long>(Clock::shared().getTimeOfDay().seconds);
    lmkSeedRandom(second);
    const int row = static_cast<int>(lmkRandom() % 20);
    // The generator is moved on between the two builds, so equal picks show that each build starts
    // again from the second and doesn't continue from the last draw.
    std::vector<std::type_index> picked;
    for (int i = 0; i < 2; ++i) {
        ActionProperties* spin = record(ActionTypeRotateBy);
        spin->easeType = 19;
        RefPtr<FiniteTimeAction> built = build(sprite, spin);
        picked.push_back(classOf(built.get()));
        lmkRandom(); // another user of the generator between the two builds
    }
    EXPECT_EQ(picked[0], picked[1]);
    // A draw of 0 or 19 wraps in nothing, so the bare LumekoRotate is expected; any other row
    // gives its class from the table.
    const std::type_index expected = easeClass(row) == typeid(void) ? typeid(LumekoRotate) : easeClass(row);
    EXPECT_EQ(picked[0], expected) << "row " << row;
}

// The ease must sit around the whole Sequence and not around each swing. Four cycles with a
// duration of 2 still last 2 s together, not 8 s, so the record's duration covers all cycles.
TEST_F(FactoryTest, EaseBendsAllCyclesOfAWaddleAsOne) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* waddle = record(ActionTypeWaddle);
    waddle->count = 4;
    waddle->duration = 2;
    waddle->angle = 10;
    waddle->easeType = 3;
    RefPtr<FiniteTimeAction> built = build(sprite, waddle);
    auto* ease = dynamic_cast<EaseInOut*>(built.get());
    ASSERT_NE(ease, nullptr);
    EXPECT_EQ(classOf(ease->getInnerAction()), typeid(Sequence));
    EXPECT_FLOAT_EQ(ease->getInnerAction()->getDuration(), 2);
}

TEST_F(FactoryTest, FadeOpacityBytes) {
    struct Case {
        float to;
        int opacity;
    };
    ScriptedSprite* sprite = addSprite(1);
    for (const Case& c : {Case{0.5f, 127}, Case{0.0005f, 0}, Case{0.001f, 0}, Case{0.002f, 0}, Case{0.01f, 2},
                          Case{0.999f, 254}, Case{1, 255}, Case{1.2f, 255}, Case{-3, 0}}) {
        // Each fade starts from 100, a value that no case expects, so a fade that did nothing
        // can't pass by accident.
        sprite->node()->setOpacity(100);
        ActionProperties* fade = record(ActionTypeFade);
        fade->opacityTo = c.to;
        fade->duration = 0.1f;
        fire(sprite, fade);
        play(0.15f);
        EXPECT_EQ(sprite->node()->getOpacity(), c.opacity) << "to " << c.to;
    }
}

// A destination scale of exactly 0 is replaced by 0.00001, for each axis on its own, and the
// replacement is written back to the record. From (0, 1) the record becomes (0.00001, 1), and the
// node's scale stays above zero.
TEST_F(FactoryTest, ScaleToZeroShrinksToTheSmallestScaleOfTheAuthoredOne) {
    struct Case {
        float x, y;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 0}, Case{0, 0}}) {
        ScriptedSprite* sprite = addSprite(1);
        sprite->node()->setScale(1);
        ActionProperties* scale = record(ActionTypeScale);
        scale->destScaleX = c.x;
        scale->destScaleY = c.y;
        scale->duration = 0.1f;
        fire(sprite, scale);
        const float ex = c.x == 0 ? 0.00001f : c.x;
        const float ey = c.y == 0 ? 0.00001f : c.y;
        EXPECT_FLOAT_EQ(scale->destScaleX, ex);
        EXPECT_FLOAT_EQ(scale->destScaleY, ey);
        play(0.15f);
        // The node ends at the record's scale times the sprite's base scale, so the record's
        // numbers are relative to the size the object was given and not absolute node scales.
        EXPECT_FLOAT_EQ(sprite->node()->getScaleX(), ex * sprite->getBaseScaleX());
        EXPECT_FLOAT_EQ(sprite->node()->getScaleY(), ey * sprite->getBaseScaleY());
        EXPECT_GT(sprite->node()->getScaleX(), 0);
    }
}

// Changing an anchor alone would shift the picture, so the build has to move the node's position
// to match. The bounding box before and after shows that it did, to within a thousandth of a
// point. Fade and jump ignore the record's anchor and keep the centre.
TEST_F(FactoryTest, AnchorStepPivotsWithoutMovingThePicture) {
    struct Case {
        int type;
        bool pivots;
    };
    for (const Case& c :
         {Case{ActionTypeRotateBy, true}, Case{ActionTypeRotateTo, true}, Case{ActionTypeScale, true},
          Case{ActionTypeWaddle, true}, Case{ActionTypeShear, true}, Case{ActionTypeFlip, true},
          Case{ActionTypeFade, false}, Case{ActionTypeJump, false}}) {
        ScriptedSprite* sprite = addSprite(1, 300, 300);
        const Rect before = sprite->node()->getBoundingBox();
        ActionProperties* r = record(c.type);
        r->anchor = Point(0, 0); // the top-left corner
        r->flipDirection = 0;
        r->destScaleX = r->destScaleY = 1;
        // The result is dropped on purpose: the anchor is set during the build, before the action
        // has run a single frame.
        build(sprite, r);
        const Point anchor = sprite->node()->getAnchorPoint();
        if (c.pivots) {
            EXPECT_FLOAT_EQ(anchor.x, 0) << "type " << c.type;
            // The record counts its anchor from the top and the node from the bottom, so the
            // record's (0, 0) becomes (0, 1) on the node.
            EXPECT_FLOAT_EQ(anchor.y, 1) << "type " << c.type;
        } else {
            EXPECT_FLOAT_EQ(anchor.x, 0.5f) << "type " << c.type;
            EXPECT_FLOAT_EQ(anchor.y, 0.5f) << "type " << c.type;
        }
        const Rect after = sprite->node()->getBoundingBox();
        EXPECT_NEAR(after.origin.x, before.origin.x, 1e-3) << "type " << c.type;
        EXPECT_NEAR(after.origin.y, before.origin.y, 1e-3) << "type " << c.type;
    }
}

// A LumekoMove holds a displacement, so the factory must subtract where the sprite rests from
// where the record sends it. Placing the sprite on the converted end point first makes the
// expected way zero.
TEST_F(FactoryTest, MoveAimsFromTheRestingPlaceToTheAuthoredPoint) {
    ScriptedSprite* sprite = addSprite(1);
    const Point authored(300, 200);
    const Point home = sprite->convertToEngineCoord(authored, true, -1);
    sprite->node()->setPosition(home);

    ActionProperties* stay = record(ActionTypeMove);
    stay->endPosition = authored;
    RefPtr<FiniteTimeAction> still = build(sprite, stay);
    EXPECT_NEAR(static_cast<LumekoMove*>(still.get())->delta.x, 0, 1e-3);
    EXPECT_NEAR(static_cast<LumekoMove*>(still.get())->delta.y, 0, 1e-3);

    // Halfway up a jump: the lift is not part of the way to go.
    sprite->setJumpOffsetY(30);
    // The node is drawn 30 points above its resting place, and the object knows this as its jump
    // offset. If the factory measured from the raw position, the way would come out as (50, -30)
    // and the sprite would end 30 points too low once the jump's lift was gone.
    sprite->node()->setPosition(Point(home.x, home.y + 30));
    ActionProperties* right = record(ActionTypeMove);
    right->endPosition = Point(authored.x + 50, authored.y);
    RefPtr<FiniteTimeAction> move = build(sprite, right);
    EXPECT_NEAR(static_cast<LumekoMove*>(move.get())->delta.x, 50, 1e-3);
    EXPECT_NEAR(static_cast<LumekoMove*>(move.get())->delta.y, 0, 1e-3);
}

TEST_F(FactoryTest, NewMoveStopsTheRunningOneEvenWhenRefused) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* first = record(ActionTypeMove);
    first->endPosition = Point(900, 100);
    ActionProperties* spin = record(ActionTypeRotateBy);
    spin->angle = 30;
    ActionProperties* second = record(ActionTypeMove);
    second->endPosition = Point(100, 100);
    second->willDoType = 3; // refused while the target is busy
    fire(sprite, first);
    fire(sprite, spin);
    play(0.2f);
    const float x = sprite->node()->getPositionX();
    // The second move is refused, since fire gives null, yet the first move has already been
    // stopped. The rotation goes on, so only the running move gives way.
    EXPECT_EQ(fire(sprite, second), nullptr);
    EXPECT_FALSE(first->isRunning);
    EXPECT_TRUE(spin->isRunning);
    play(0.2f);
    // The position is compared after more frames as well, since a cleared isRunning flag alone
    // wouldn't prove that the motion has ended.
    EXPECT_FLOAT_EQ(sprite->node()->getPositionX(), x);
}

TEST_F(FactoryTest, FlipDirections) {
    struct Case {
        int direction;
        bool built;
        bool horizontal;
    };
    ScriptedSprite* sprite = addSprite(1);
    // Directions 0 and 1 mirror left to right, 2 and 3 top to bottom, and 4 gives no action.
    for (const Case& c : {Case{0, true, true}, Case{1, true, true}, Case{2, true, false},
                          Case{3, true, false}, Case{4, false, false}}) {
        ActionProperties* flip = record(ActionTypeFlip);
        flip->flipDirection = c.direction;
        RefPtr<FiniteTimeAction> built = build(sprite, flip);
        ASSERT_EQ(built != nullptr, c.built) << "direction " << c.direction;
        // Direction 4 stops here, before the cast below would be used on a null pointer.
        if (!built) continue;
        auto* scale = static_cast<LumekoScale*>(built.get());
        EXPECT_TRUE(scale->isFlip);
        EXPECT_EQ(scale->flipHorizontal, c.horizontal) << "direction " << c.direction;
    }
}

TEST_F(FactoryTest, VideoAndUnknownObjectsNeitherFlipNorBlink) {
    for (int nodeType : {NodeTypeVideo, NodeTypeUnrecognised}) {
        ScriptedSprite* sprite = addSprite(1);
        sprite->setType(nodeType);
        ActionProperties* flip = record(ActionTypeFlip);
        // Direction 0 would build a flip on an ordinary sprite, so the null below comes from the
        // node type and not from the direction.
        flip->flipDirection = 0;
        ActionProperties* blink = record(ActionTypeBlink);
        EXPECT_EQ(build(sprite, flip), nullptr) << "node type " << nodeType;
        EXPECT_EQ(build(sprite, blink), nullptr) << "node type " << nodeType;
        EXPECT_EQ(blink->count, 1);
    }
}

// The correction is made in the record itself, so later readers of the count see 1 as well. Both
// types then give an action that lasts 1 s.
TEST_F(FactoryTest, ZeroCountsBecomeOneAndAreStoredBack) {
    ScriptedSprite* sprite = addSprite(1);
    for (int type : {ActionTypeWaddle, ActionTypeBlink}) {
        ActionProperties* r = record(type);
        r->count = 0;
        RefPtr<FiniteTimeAction> built = build(sprite, r);
        EXPECT_EQ(r->count, 1) << "type " << type;
        ASSERT_NE(built, nullptr);
        EXPECT_FLOAT_EQ(built->getDuration(), 1) << "type " << type;
    }
}

// Kind 1 adds to the present skew: 10 plus 20 ends at 30. The second record leaves the kind as it
// comes and is absolute: it ends at 5, not at 35.
TEST_F(FactoryTest, SkewKindChoosesByOrTo) {
    ScriptedSprite* sprite = addSprite(1);
    sprite->node()->setSkewX(10);
    ActionProperties* by = record(ActionTypeShear);
    by->skewKind = 1;
    by->horizontal = 20;
    by->duration = 0.1f;
    fire(sprite, by);
    play(0.15f);
    EXPECT_NEAR(sprite->node()->getSkewX(), 30, 1e-3);
    ActionProperties* to = record(ActionTypeShear);
    to->horizontal = 5;
    to->duration = 0.1f;
    fire(sprite, to);
    play(0.15f);
    EXPECT_NEAR(sprite->node()->getSkewX(), 5, 1e-3);
}

TEST_F(FactoryTest, LinkOpensItsAddressWhenItRuns) {
    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* link = record(ActionTypeLink);
    link->url = "example.org/page";
    fire(sprite, link);
    // Firing alone must not reach the host; the address is opened when the action runs in a later
    // frame. An address without a scheme gets one before it is handed over.
    EXPECT_EQ(host.count("openURL"), 0);
    play(0.05f);
    ASSERT_NE(host.last("openURL"), nullptr);
    EXPECT_EQ(host.last("openURL")->args[0], "http://example.org/page");
}

// Turning the page is a side effect of the build. No frame is played between firing and the check,
// so the delay of 2 s plainly isn't waited for, and the null result here doesn't mean that nothing
// happened.
TEST_F(FactoryTest, PageTurnHappensWhileBuildingWhateverItsDelay) {
    BookProperties properties;
    properties.resolutionWidth = 1024;
    properties.resolutionHeight = 768;
    properties.viewType = ViewTypeFit;
    for (int i = 0; i < 2; ++i) {
        auto pageRecord = std::make_unique<PageProperties>();
        pageRecord->type = PageTypeNormal;
        pageRecord->pageNumber = i;
        pageRecord->layerCount = 1;
        properties.pages.push_back(std::move(pageRecord));
    }
    Book* book = BookFactory::bookWithProperties(&properties);
    ASSERT_NE(book->getCurrentPage(), nullptr);
    Director::getInstance()->replaceScene(book->getCurrentPage()->getScene());
    Director::getInstance()->drawScene();

    ScriptedSprite* sprite = addSprite(1);
    ActionProperties* turn = record(ActionTypeChangePage);
    turn->destPageNumber = 1;
    turn->pageTransitionType = 0;
    turn->delay = 2;
    EXPECT_EQ(fire(sprite, turn), nullptr);
    ASSERT_NE(book->getCurrentPage(), nullptr);
    EXPECT_EQ(book->getCurrentPage()->getPageNumber(), 1);
    ASSERT_FALSE(events("action").empty());
    // The turn ended the action; nothing about the book was wrong.
    EXPECT_EQ(events("action").back().phase, "cancelled");
    EXPECT_EQ(events("action").back().reason, "page turned");

    // The player's singletons are released while the local book properties still exist, not left
    // to a teardown that runs after the test body has destroyed them.
    releasePlayerSingletons();
    Director::getInstance()->drawScene();
}

} // namespace
