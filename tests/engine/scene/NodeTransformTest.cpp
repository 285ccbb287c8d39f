/*
 * Checks how a node maps its own coordinates to world space and back. Tests build nodes from a
 * size, an anchor and a position, change rotation, scale or skew, and compare converted points
 * with values worked out by hand. The anchor is a fraction of the size and is the pivot of these
 * changes; y points up. Nested nodes test the chain of parent transforms and its inverse, and the
 * last two tests cover flip phases and the opacity and colour taken over from parents.
 */
#include "engine/scene/EngineContext.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// An absolute tolerance, since sines and cosines in float leave small errors where the exact
// result would be a whole number.
constexpr float kEps = 1e-3f;

void expectPoint(const Point& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, kEps);
    EXPECT_NEAR(actual.y, y, kEps);
}

// The anchor is given as a fraction of the size, so {0.5, 0.5} is the centre whatever the size;
// the position is in the parent's space, or in world space for a node without a parent.
RefPtr<Node> makeNode(Size size, Point anchor, Point position) {
    auto node = makeRef<Node>();
    node->setContentSize(size);
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    return node;
}

class NodeTransformTest : public ::testing::Test {
  protected:
    void SetUp() override { EngineContext::reset(); }
};

TEST_F(NodeTransformTest, PositionNamesTheAnchorPoint) {
    auto node = makeNode({100, 50}, {0.5f, 0.5f}, {200, 300});
    // The anchor (centre) sits at the position; the bottom-left corner is half a size away.
    expectPoint(node->convertToWorldSpace({0, 0}), 150, 275);
    // (50, 25) is the anchor in node units, half of 100 by 50, so it lands exactly on the
    // position.
    expectPoint(node->convertToWorldSpace({50, 25}), 200, 300);
    // The AR variants measure from the anchor instead of the corner, so their origin is the
    // position itself.
    expectPoint(node->convertToWorldSpaceAR({0, 0}), 200, 300);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 150, kEps);
    EXPECT_NEAR(box.origin.y, 275, kEps);
    EXPECT_NEAR(box.size.width, 100, kEps);
    EXPECT_NEAR(box.size.height, 50, kEps);
}

TEST_F(NodeTransformTest, IgnoringTheAnchorPutsTheCornerAtThePosition) {
    auto node = makeNode({100, 50}, {0.5f, 0.5f}, {200, 300});
    node->ignoreAnchorPointForPosition(true);
    expectPoint(node->convertToWorldSpace({0, 0}), 200, 300);
    // Rotation still turns about the anchor: the centre stays put.
    node->setRotation(90);
    // With the corner at (200, 300) the centre is at (250, 325), and a turn about it leaves it
    // there.
    expectPoint(node->convertToWorldSpace({50, 25}), 250, 325);
}

TEST_F(NodeTransformTest, RotationIsClockwiseInDegrees) {
    auto node = makeNode({0, 0}, {0, 0}, {0, 0});
    node->setRotation(90);
    // Clockwise with y up: +x turns into -y.
    expectPoint(node->convertToWorldSpace({10, 0}), 0, -10);
    expectPoint(node->convertToWorldSpace({0, 10}), 10, 0);
}

TEST_F(NodeTransformTest, ScaleAndRotationPivotAboutTheAnchor) {
    auto node = makeNode({100, 100}, {0.5f, 0.5f}, {0, 0});
    node->setScaleX(2);
    node->setScaleY(3);
    expectPoint(node->convertToWorldSpace({50, 50}), 0, 0);
    // The corner is (50, 50) away from the anchor; scaled by 2 and 3 that becomes (100, 150).
    expectPoint(node->convertToWorldSpace({100, 100}), 100, 150);
    // Sets both axes back to 1, so the next check sees the rotation alone.
    node->setScale(1);
    node->setRotation(180);
    expectPoint(node->convertToWorldSpace({100, 100}), -50, -50);
}

TEST_F(NodeTransformTest, SkewShearsAboutTheAnchor) {
    auto node = makeNode({100, 100}, {0, 0}, {0, 0});
    node->setSkewX(45);
    // A skew of 45 degrees in x moves a point right by its height.
    expectPoint(node->convertToWorldSpace({0, 10}), 10, 10);
    expectPoint(node->convertToWorldSpace({10, 0}), 10, 0);
    auto centred = makeNode({100, 100}, {0.5f, 0.5f}, {0, 0});
    centred->setSkewY(45);
    expectPoint(centred->convertToWorldSpace({50, 50}), 0, 0);
    // The point is 10 to the right of the centre, so a 45 degree skew in y lifts it by 10.
    expectPoint(centred->convertToWorldSpace({60, 50}), 10, 10);
}

TEST_F(NodeTransformTest, DifferentRotationAxesGiveASkewedTurn) {
    auto node = makeNode({0, 0}, {0, 0}, {0, 0});
    node->setRotationX(90);
    // Rotation x turns the y axis, rotation y the x axis.
    expectPoint(node->convertToWorldSpace({10, 0}), 10, 0);
    expectPoint(node->convertToWorldSpace({0, 10}), 10, 0);
    // Cleared so that the next two checks see rotation y alone.
    node->setRotationX(0);
    node->setRotationY(90);
    expectPoint(node->convertToWorldSpace({10, 0}), 0, -10);
    expectPoint(node->convertToWorldSpace({0, 10}), 0, 10);
}

TEST_F(NodeTransformTest, NestedTransformsRoundTrip) {
    auto parent = makeNode({200, 100}, {0.5f, 0.5f}, {400, 300});
    parent->setRotation(30);
    parent->setScaleX(1.5f);
    // A negative scale mirrors the node. The round trip still works because no scale in the chain
    // is zero, which would leave the transform without an inverse.
    parent->setScaleY(-0.5f);
    auto child = makeNode({40, 20}, {0.25f, 0.75f}, {10, 70});
    child->setRotation(-75);
    child->setSkewX(10);
    child->setScale(2);
    parent->addChild(child.get());
    auto grandchild = makeNode({5, 5}, {0, 1}, {3, -4});
    grandchild->setRotationY(20);
    child->addChild(grandchild.get());

    const Point samples[] = {{0, 0}, {13, -7}, {250, 125.5f}, {-40, 900}};
    for (const Point& world : samples) {
        // World to node and back must return the same point, which holds only if the inverse
        // undoes all three levels in reverse order.
        Point local = grandchild->convertToNodeSpace(world);
        expectPoint(grandchild->convertToWorldSpace(local), world.x, world.y);
        Point localAR = grandchild->convertToNodeSpaceAR(world);
        expectPoint(grandchild->convertToWorldSpaceAR(localAR), world.x, world.y);
    }
    // The world transform is the chain of parent transforms.
    AffineTransform chain = parent->getNodeToParentTransform()
                                .concat(child->getNodeToParentTransform())
                                .concat(grandchild->getNodeToParentTransform());
    // The matrix added last acts first: the point goes through the grandchild's transform, then
    // the child's, then the parent's.
    Point p = chain.apply({1, 2});
    expectPoint(grandchild->convertToWorldSpace({1, 2}), p.x, p.y);
    // Parent-to-node undoes node-to-parent.
    Point there = child->getNodeToParentTransform().apply({7, 9});
    expectPoint(child->getParentToNodeTransform().apply(there), 7, 9);
}

TEST_F(NodeTransformTest, TransformFollowsLaterChanges) {
    auto node = makeNode({10, 10}, {0, 0}, {5, 5});
    expectPoint(node->convertToWorldSpace({0, 0}), 5, 5);
    // Each setter comes after a conversion has already been made, so a transform kept from that
    // conversion and not renewed would give the old result.
    node->setPosition(20, 30);
    expectPoint(node->convertToWorldSpace({0, 0}), 20, 30);
    // The anchor moves to the top-right corner, so the bottom-left one lies a full size away: 20 -
    // 10 and 30 - 10.
    node->setAnchorPoint({1, 1});
    expectPoint(node->convertToWorldSpace({0, 0}), 10, 20);
    // The anchor is a fraction, so a new size moves the corner as well: 20 - 20 and 30 - 20.
    node->setContentSize({20, 20});
    expectPoint(node->convertToWorldSpace({0, 0}), 0, 10);
}

TEST_F(NodeTransformTest, BoundingBoxOfARotatedNodeIsAxisAligned) {
    auto node = makeNode({100, 50}, {0.5f, 0.5f}, {0, 0});
    node->setRotation(90);
    Rect box = node->getBoundingBox();
    // A quarter turn swaps the sides to 50 by 100, and with the centre at the origin the box
    // starts at minus half of each.
    EXPECT_NEAR(box.origin.x, -25, kEps);
    EXPECT_NEAR(box.origin.y, -50, kEps);
    EXPECT_NEAR(box.size.width, 50, kEps);
    EXPECT_NEAR(box.size.height, 100, kEps);
}

TEST_F(NodeTransformTest, FlipPhasesStartAtOneAndKeepWhatIsSet) {
    auto node = makeRef<Node>();
    EXPECT_EQ(node->getFlipPhaseX(), 1.0f);
    EXPECT_EQ(node->getFlipPhaseY(), 1.0f);
    node->setFlipPhaseX(3);
    // A negative scale mirrors the node without touching its flip phase.
    node->setScaleX(-1);
    EXPECT_EQ(node->getFlipPhaseX(), 3.0f);
    EXPECT_EQ(node->getFlipPhaseY(), 1.0f);
}

TEST_F(NodeTransformTest, DisplayedOpacityCascadesOnlyFromCascadingParents) {
    auto parent = makeRef<Node>();
    auto child = makeRef<Node>();
    parent->addChild(child.get());
    parent->setOpacity(128);
    child->setOpacity(255);
    // Cascading is still off, so the parent's 128 has no effect.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The two values multiply as fractions of 255: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    Color3B shown = child->getDisplayedColor();
    // The child set no colour of its own, so the parent's comes through unchanged.
    EXPECT_EQ(shown, Color3B(255, 0, 128));
}

} // namespace
