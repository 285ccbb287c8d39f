/*
 * Drives the drag logic through the page's touch dispatcher instead of calling the dragger
 * directly. A test adds one piece, puts fingers down and moves them through the dispatcher, and
 * ticks the page's scene so that a released piece can glide. The dispatcher is shared between
 * tests, so it is emptied and given the current page before each one and detached afterwards.
 */
#include "DragTestSupport.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "player/book/PageScene.h"
#include "player/input/LumekoTouchDispatcher.h"

using namespace engine;

namespace {
// A plain sprite with the page's real trigger walk, fed by the page's touch dispatcher.
class DispatchedDragTest : public DragTest {
  protected:
    void SetUp() override {
        DragTest::SetUp();
        dispatcher = LumekoTouchDispatcher::sharedDispatcher();
        // Emptied after the base SetUp, which has already put its probe on the page at (200, 300),
        // so that the probe takes no finger meant for a piece at the same point.
        dispatcher->removeAllObjects();
        dispatcher->removeAllObjectInMonitoringTouches();
        dispatcher->setCurrentPage(page.get());
    }
    void TearDown() override {
        for (const auto& touch : fingers)
            dispatcher->touchStoppedMoving(touch.get());
        dispatcher->removeAllObjects();
        dispatcher->removeAllObjectInMonitoringTouches();
        dispatcher->setCurrentPage(nullptr);
        // Must come before the base TearDown drops the page: piece is a plain pointer and does not
        // keep the sprite alive.
        if (piece) piece->getTouches().clear();
        DragTest::TearDown();
    }
    // A sprite registered with the page (drag sprites included) and the dispatcher.
    LumekoSprite* addPiece(ActionProperties* drag, Point at) {
        piece = LumekoSprite::create();
        Sprite* node = Sprite::create();
        node->setTextureRect(Rect(0, 0, 50, 50));
        piece->setNode(node);
        piece->setTag(7);
        piece->setType(0);
        piece->setPage(page.get());
        piece->getActions().push_back(drag);
        page->addObjectToPage(piece, -1);
        node->setPosition(at);
        dispatcher->addTargetedObject(piece);
        dispatcher->sortTargetedObjects();
        return piece;
    }
    Touch* down(int id, Point at) {
        fingers.push_back(makeRef<Touch>(id));
        Touch* touch = fingers.back().get();
        touch->setTouchStart(at, sameInGL);
        dispatcher->touchesBegan({touch});
        return touch;
    }
    void move(Touch* touch, Point to) {
        touch->setTouchMove(to, sameInGL);
        dispatcher->touchesMoved({touch});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            page->getScene()->tick(1 / 60.0f);
    }
    Point piecePosition() const { return piece->node()->getPosition(); }

    LumekoTouchDispatcher* dispatcher = nullptr;
    LumekoSprite* piece = nullptr;
    std::vector<RefPtr<Touch>> fingers;
};
} // namespace

TEST_F(DispatchedDragTest, RestrictedPieceIsHeldAtTheMarginAndGlidesHomeAfterRelease) {
    ActionProperties* drag = areaRecord(SpriteDragger::kRestricted, 10);
    addPiece(drag, Point(200, 568));
    Touch* finger = down(1, Point(200, 568));
    ASSERT_TRUE(piece->hasTouchId(finger));
    for (float x = 180; x >= 40; x -= 20)
        move(finger, Point(x, 568));
    // The area begins at x = 100 and the piece is 50 wide, so its centre belongs at 125 or more;
    // the margin of 10 lets it reach 115, though the finger goes on to 40.
    EXPECT_EQ(piecePosition(), Point(115, 568));

    frames(3);
    EXPECT_EQ(piecePosition(), Point(115, 568)) << "held by the finger";
    finger->setTouchMove(Point(40, 568), sameInGL);
    dispatcher->touchesEnded({finger});
    EXPECT_FALSE(piece->hasTouchId(finger));
    frames(1);
    // Of the 10 points back to 125 the first frame covers 2; the 40 frames after it leave less
    // than 0.1.
    EXPECT_FLOAT_EQ(piecePosition().x, 117);
    frames(40);
    EXPECT_NEAR(piecePosition().x, 125, 0.1);
}

TEST_F(DispatchedDragTest, SecondFingerTurnsAPinchableSprite) {
    ActionProperties* drag = dragRecord();
    drag->pinchRotate = true;
    addPiece(drag, Point(200, 300));
    down(1, Point(180, 300));
    Touch* second = down(2, Point(220, 300));
    ASSERT_EQ(piece->getTouches().size(), 2u);
    EXPECT_TRUE(piece->dragger().pinchStart);
    // The first step that counts as moving takes the start values; the next one turns a quarter.
    move(second, Point(230, 300));
    EXPECT_EQ(piece->node()->getRotation(), 0);
    // The line from the first finger to the second turns from (50, 0) to (0, 50), a quarter
    // counterclockwise in GL points, which the node's clockwise rotation counts as -90.
    move(second, Point(180, 350));
    EXPECT_FALSE(piece->dragger().pinchStart);
    EXPECT_NEAR(piece->node()->getRotation(), -90, 1e-3);
}
