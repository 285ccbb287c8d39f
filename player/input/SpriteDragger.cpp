/*
 * Works out where a dragged sprite goes and how it comes to rest. The calls build on each other:
 * startDragging resets what the drag actions compete over, activateDragActionWithInfo only notes a
 * place in dragPosition, and endDragging writes it to the node. Once no finger is on the sprite,
 * glideStep moves it back by glideVelocity, which is the way left to go and not a speed. Sprites
 * with a body take another path: a mouse joint of the page pulls them, and letting go can shoot
 * them.
 */
#include "player/input/SpriteDragger.h"

#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "player/book/Book.h"
#include "player/book/LumekoPage.h"
#include "player/book/TraceHook.h"
#include "player/document/ActionProperties.h"
#include "player/document/PropertyTypes.h"
#include "player/objects/LumekoSprite.h"
#include "player/util/LumekoGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace engine;

namespace {
constexpr float kPi = 3.14159265358979f;
// Larger than the overshoots it is compared with, so the first area of a move counts as the
// closest.
constexpr float kNoOvershootYet = std::numeric_limits<float>::max();
// A glide stops once less than this is left of the way.
constexpr float kGlideRest = 0.1f;
// Books older than this keep their touches when a glide changes the sprite's state.
constexpr float kTouchReleaseVersion = 1.5f;

// The axis-aligned box of a turned, scaled picture standing at `position`.
struct DragBox {
    Point centre;
    float halfWidth = 0;
    float halfHeight = 0;
};

// Where the box's centre may stand inside the area; exchanged pairs when the box is the larger.
struct DragBounds {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

Size scaledPicture(const Node* node) {
    Size size = node->getContentSize();
    if (auto* sprite = dynamic_cast<const Sprite*>(node)) size = sprite->getTextureRect().size;
    return Size(size.width * node->getScaleX(), size.height * node->getScaleY());
}

DragBox boxAt(Point position, const Node* node) {
    Rect box = lmkObbToAabb(position, scaledPicture(node), node->getRotation() * kPi / 180);
    return {Point(box.getMidX(), box.getMidY()), box.size.width / 2, box.size.height / 2};
}

// The area counts y from the top and nodes from the bottom. With height 768, an area from y 100 to
// 500 and a half height of 50, top is 768 - 100 - 50 = 618 and bottom is 768 - 500 + 50 = 318.
DragBounds boundsOf(const ActionProperties& action, const DragBox& box) {
    const float height = SpriteDragger::areaHeight();
    const Point& lo = action.constraintMin;
    const Point& hi = action.constraintMax;
    DragBounds b;
    b.left = lo.x + box.halfWidth;
    b.right = hi.x - box.halfWidth;
    // A picture wider than the area has to cover it instead: 600 wide over 100 to 500 gives 400
    // and 200, exchanged to 200 and 400, and at both places it still spans the area.
    if (!(box.halfWidth * 2 < hi.x - lo.x)) std::swap(b.left, b.right);
    b.top = height - lo.y - box.halfHeight;
    b.bottom = height - hi.y + box.halfHeight;
    if (!(box.halfHeight * 2 < hi.y - lo.y)) std::swap(b.top, b.bottom);
    return b;
}

// How far one coordinate stands out of its area, at most the margin; `clamp` is where it is held
// once it is beyond the margin (then `inside` is false).
struct AxisOvershoot {
    bool inside = true;
    float clamp = 0;
    float overshoot = 0;
};

// With low 150 and margin 40, a centre at 130 is inside with an overshoot of -20; one at 100 is
// outside, held at 110 with -40. The sign matters because glideStep subtracts the overshoot to
// move the sprite back.
void overshootBelow(AxisOvershoot& o, float c, float low, float margin) {
    if (c < low - margin)
        o = {false, low - margin, -margin};
    else if (c < low)
        o.overshoot = c - low;
}

void overshootAbove(AxisOvershoot& o, float c, float high, float margin) {
    if (c > high + margin)
        o = {false, high + margin, margin};
    else if (c > high)
        o.overshoot = c - high;
}

// When the bounds are exchanged both sides can answer; the side tested last wins.
AxisOvershoot overshootX(float c, const DragBounds& b, float margin) {
    AxisOvershoot o;
    overshootBelow(o, c, b.left, margin);
    overshootAbove(o, c, b.right, margin);
    return o;
}

AxisOvershoot overshootY(float c, const DragBounds& b, float margin) {
    AxisOvershoot o;
    overshootAbove(o, c, b.top, margin);
    overshootBelow(o, c, b.bottom, margin);
    return o;
}

float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

bool isMagnetic(int restriction) {
    return restriction == SpriteDragger::kMagnetic || restriction == SpriteDragger::kMagneticFreeze;
}

bool isRelease(int trigger) {
    return trigger == TriggerTouchEnded || trigger == TriggerReleasedOn || trigger == TriggerReleasedAway;
}

// One axis of the glide: a share of the remaining way per frame, the rest kept for later frames.
float glideAxis(float& velocity, float divisor) {
    if (velocity == 0) return 0;
    // With 20 to go and a divisor of 4 the first frames move 5, then 3.75; a divisor of 1 goes the
    // whole way at once.
    float step = velocity / divisor;
    velocity -= step;
    if (std::fabs(velocity) < kGlideRest) velocity = 0;
    return step;
}
} // namespace

float SpriteDragger::areaHeight() {
    return Director::getInstance()->getWinSize().height;
}

SpriteDragger::SpriteDragger(LumekoSprite& sprite) : m_sprite(sprite) {}

// Resets only what belongs to one move; glideVelocity, frozen, freezeOnRelease, lastMagnet and
// stateChangePending carry over. Starting from the node's own position means endDragging leaves
// the sprite in place when no action notes a new one.
void SpriteDragger::startDragging() {
    if (Node* node = m_sprite.node()) dragPosition = node->getPosition();
    dragPositionSet = false;
    inBand = false;
    magnetCaught = false;
    magnetFrozen = false;
    closestOvershoot = kNoOvershootYet;
    closestMagnet = kNoOvershootYet;
}

void SpriteDragger::endDragging(ActionProperties*) {
    if (Node* node = m_sprite.node()) node->setPosition(dragPosition);
    if (!magnetCaught) return;
    // Letting go of the touches offers the last-finger trigger, which starts a new activation and
    // forgets the freeze the catch asked for; keep what the catch decided.
    bool freeze = freezeOnRelease;
    m_sprite.deleteTouchId(nullptr);
    // The magnet that caught the sprite is remembered so that the finger can pull it out again:
    // magneticMotion ignores it until constraintDrag finds the sprite beyond its margins. After a
    // freezing magnet this is null.
    lastMagnet = candidateMagnet;
    frozen = freeze;
}

void SpriteDragger::activateDragActionWithInfo(int trigger, ActionProperties* action, Touch* touch) {
    if (!action) return;
    if (m_sprite.hasBody()) {
        dragBody(trigger, action, touch);
        return;
    }
    // With no way left to glide, as when the sprite lies within its bounds, a release does not
    // freeze it here.
    if (isRelease(trigger) && !(glideVelocity == Point())) {
        frozen = freezeOnRelease;
        if (frozen && action->restrictedType == kFreeze) stateChangePending = true;
    }
    if (trigger != TriggerTouchMoved || !touch) return;
    LumekoObject* target = dragTarget(action);
    if (!target || !target->node() || action->type != ActionTypeDrag || frozen) return;
    Point position;
    if (!followTouch(touch, action, target, position)) return;
    setPositionByDrag(target, position);
    constraintDrag(trigger, action, touch, target);
}

// -1 means the sprite itself and -2 its page; another tag is looked up in the page. The caller has
// to check for null.
LumekoObject* SpriteDragger::dragTarget(const ActionProperties* action) const {
    if (action->targetTag == -1) return &m_sprite;
    LumekoPage* page = m_sprite.getPage();
    if (!page) return nullptr;
    if (action->targetTag == -2) return page;
    return page->objectWithTag(action->targetTag, -1);
}

bool SpriteDragger::followTouch(Touch* touch, const ActionProperties* action, LumekoObject* target,
                                Point& position) {
    const std::vector<Touch*>& held = m_sprite.getTouches();
    if (held.size() == 2) return pinch(touch, action, target, position);
    previousTouchPoint = touch->getPreviousLocation();
    // The target moves by the finger's step, not to the finger, which keeps the place where it was
    // grabbed: at (300, 200) a step of (8, 3) gives (308, 203).
    position = target->node()->getPosition() + (touch->getLocation() - previousTouchPoint);
    return true;
}

bool SpriteDragger::pinch(Touch* touch, const ActionProperties* action, LumekoObject* target,
                          Point& position) {
    const std::vector<Touch*>& held = m_sprite.getTouches();
    if (touch != held[0] && touch != held[1]) return false;
    Point first = held[0]->getLocation();
    Point second = held[1]->getLocation();
    Point c = touch->getLocation();
    Point other = touch == held[0] ? second : first;
    float d = lmkDistance(other, c);
    float a = std::atan2(second.y - first.y, second.x - first.x);
    Point m = (first + second) * 0.5f;
    // Recording the present values first makes the lines below come out as no turn, a ratio of 1
    // and no shift, so a new pinch starts without a jump.
    if (pinchStart) {
        recordPinch(d, a, m, c);
        pinchStart = false;
    }
    Node* node = target->node();
    float turn = a - pinchAngle;
    if (action->pinchRotate) node->setRotation(node->getRotation() - turn * 180 / kPi);
    float ratio = 1;
    // Two fingers on one spot leave a distance of 0, which cannot be divided by, so the ratio
    // stays 1. From 100 to 120 apart it is 1.2, and a scale of 0.5 becomes 0.6.
    if (action->pinchScale && pinchDistance > 0 && node->getScaleX() != 0) {
        ratio = d / pinchDistance;
        node->setScaleX(node->getScaleX() * ratio);
        node->setScaleY(node->getScaleY() * ratio);
    }
    // Turns and scales the node's offset from the old midpoint, then adds the new one. Without a
    // turn, a node at (200, 100), midpoints (100, 100) and (110, 100) and a ratio of 1.2 give
    // (230, 100).
    position = lmkRotate((node->getPosition() - pinchCentre) * ratio, turn) + m;
    // Each move is measured against the one before, because the node has already taken on the
    // earlier turn and scale.
    recordPinch(d, a, m, c);
    return true;
}

void SpriteDragger::recordPinch(float distance, float angle, Point centre, Point touchPoint) {
    pinchDistance = distance;
    pinchAngle = angle;
    pinchCentre = centre;
    previousTouchPoint = touchPoint;
}

// Weighs one area against the position the finger asks for. When several actions do so in one
// move, the smallest overshoot sets the glide, except that a restricted area sets it regardless.
void SpriteDragger::constraintDrag(int, ActionProperties* action, Touch* touch, LumekoObject* target) {
    if (frozen || !action || !touch || !target || !target->node()) return;
    Point p = target->node()->getPosition() + (touch->getLocation() - touch->getPreviousLocation());
    DragBox box = boxAt(p, target->node());
    DragBounds bounds = boundsOf(*action, box);
    AxisOvershoot ox = overshootX(box.centre.x, bounds, action->breakBounceRangeX);
    AxisOvershoot oy = overshootY(box.centre.y, bounds, action->breakBounceRangeY);
    bool restricted = action->restrictedType == kRestricted;
    // Beyond the margin of an area that does not restrict, the sprite is free. Its magnet may
    // catch again from now on, and the glide is dropped unless another area of this move has the
    // sprite in its band.
    if (!restricted && !(ox.inside && oy.inside)) {
        if (lastMagnet == action) lastMagnet = nullptr;
        if (!inBand) glideVelocity = Point();
        setPositionByDrag(target, p);
        return;
    }
    inBand = true;
    float overshoot = length(ox.overshoot, oy.overshoot);
    if (restricted || (overshoot < closestOvershoot && !magnetCaught)) {
        glideVelocity = Point(ox.overshoot, oy.overshoot);
        // Has to come before magneticMotion, which sets it to true again for a magnet that
        // freezes.
        freezeOnRelease = action->restrictedType == kFreeze;
        closestOvershoot = overshoot;
    }
    bool magnetic = isMagnetic(action->restrictedType);
    if (ox.inside && magnetic) magneticMotion(ox.overshoot, oy.overshoot, action);
    // Only a restricted area gets this far with an axis outside, as the others have returned
    // above. That axis is held at the clamp while the other one follows the finger.
    setPositionByDragX(target, ox.inside ? p.x : ox.clamp);
    if (oy.inside && magnetic) magneticMotion(ox.overshoot, oy.overshoot, action);
    setPositionByDragY(target, oy.inside ? p.y : oy.clamp);
}

void SpriteDragger::magneticMotion(float overshootX, float overshootY, ActionProperties* action) {
    if (!action || action == lastMagnet) return;
    float overshoot = length(overshootX, overshootY);
    // constraintDrag calls this for both axes with the same overshoot; the strict comparison keeps
    // the second call from counting as closer.
    if (overshoot < closestMagnet) {
        glideVelocity = Point(overshootX, overshootY);
        closestMagnet = overshoot;
        if (action->restrictedType == kMagneticFreeze) {
            magnetFrozen = true;
            freezeOnRelease = true;
            stateChangePending = true;
            candidateMagnet = nullptr;
        } else {
            candidateMagnet = action;
        }
    }
    // Set even when an earlier area was closer. For the rest of the move only a closer magnet or a
    // restricted area changes the glide, and endDragging lets go of the touches.
    magnetCaught = true;
}

// Only notes the position, and the last writer wins; the node follows in endDragging.
void SpriteDragger::setPositionByDrag(LumekoObject*, Point p) {
    dragPosition = p;
    dragPositionSet = true;
}

void SpriteDragger::setPositionByDragX(LumekoObject*, float x) {
    dragPosition.x = x;
    dragPositionSet = true;
}

void SpriteDragger::setPositionByDragY(LumekoObject*, float y) {
    dragPosition.y = y;
    dragPositionSet = true;
}

// Measures the overshoot where the sprite stands now, without a finger's move and without a limit:
// with a right bound of 450, a centre at 470 leaves 20 to glide and one at 700 leaves 250.
// glideStep then decides by the margins whether to pull.
void SpriteDragger::setOverArea(ActionProperties* action) {
    Node* node = m_sprite.node();
    if (!action || !action->isRunning || !node) return;
    DragBox box = boxAt(node->getPosition(), node);
    DragBounds b = boundsOf(*action, box);
    Point c = box.centre;
    float ox = 0;
    if (b.left > c.x) ox = c.x - b.left;
    if (b.right < c.x) ox = c.x - b.right;
    float oy = 0;
    if (b.top < c.y) oy = c.y - b.top;
    if (c.y < b.bottom) oy = c.y - b.bottom;
    bool freezes = action->restrictedType == kFreeze || action->restrictedType == kMagneticFreeze;
    if (freezes && std::fabs(ox) < action->breakBounceRangeX && std::fabs(oy) < action->breakBounceRangeY)
        frozen = true;
    glideVelocity = Point(ox, oy);
}

void SpriteDragger::setSpringStartPosition() {
    if (Node* node = m_sprite.node()) springStartPosition = node->getPosition();
}

// The running spring action's elasticity is the reach; without one it is 0 and the smallest pull
// exceeds it. Squares are compared: a pull of (30, 40) against a reach of 50 is 2500 against 2500,
// not yet exceeded.
bool SpriteDragger::isExceedSpring(ActionProperties*) const {
    Node* node = m_sprite.node();
    if (!node) return false;
    ActionProperties* spring = m_sprite.getRuningSpecificActionProperties(ActionTypeSpring);
    float reach = spring ? spring->elasticity : 0;
    Point pull = node->getPosition() - springStartPosition;
    return pull.x * pull.x + pull.y * pull.y > reach * reach;
}

void SpriteDragger::glideStep(float) {
    ActionProperties* drag = m_sprite.getRuningSpecificActionProperties(ActionTypeDrag);
    Node* node = m_sprite.node();
    if (!drag || !node || !m_sprite.getTouches().empty()) return;
    // A restricted area pulls from however far; another one draws the sprite back only when no
    // more than the margin is left on both axes.
    bool slow = std::fabs(glideVelocity.x) <= drag->breakBounceRangeX &&
                std::fabs(glideVelocity.y) <= drag->breakBounceRangeY;
    if (drag->restrictedType != kRestricted && !slow) return;
    // A broken record's divisor would stall or fling the glide; such a sprite jumps home at once.
    float divisor = drag->bounceBackSpeed > 0 ? drag->bounceBackSpeed : 1;
    Point position = node->getPosition();
    position.x -= glideAxis(glideVelocity.x, divisor);
    position.y -= glideAxis(glideVelocity.y, divisor);
    node->setPosition(position);
    // The state changes with the first step of the glide, not at its end, and once only, as
    // arriveInState clears the flag.
    if (drag->nextState > 0 && stateChangePending) arriveInState(drag->nextState);
}

void SpriteDragger::arriveInState(int nextState) {
    stateChangePending = false;
    int from = m_sprite.state();
    // Set before the trigger is offered, so that the actions it starts find the sprite in its new
    // state.
    m_sprite.setState(nextState);
    TraceHook::emit("state", {{"tag", m_sprite.getTag()}, {"from", from}, {"to", nextState}});
    m_sprite.activateActionsWithInfo(TriggerStateChanged, nullptr);
    Book* book = Book::existingBook();
    // Another state here means that it was changed again while the trigger ran. Only then, and
    // only in books above version 1.5, are the touches let go; 1.5 itself keeps them.
    if (m_sprite.state() != nextState && book && book->getVersion() > kTouchReleaseVersion)
        m_sprite.deleteTouchId(nullptr);
}

// --- bodies -----------------------------------------------------------------------------------

void SpriteDragger::dragBody(int trigger, ActionProperties* action, Touch* touch) {
    LumekoPage* page = m_sprite.getPage();
    if (!page || !touch) return;
    // The joint is asked for as well, so a finger still remembered after its joint is gone no
    // longer counts as pulling.
    const bool pulling = m_pullingTouch == touch && page->hasMouseJoint(&m_sprite);
    switch (trigger) {
    case TriggerTouchBegan:
        // The touch-down is offered more than once; its later offers only move the pull.
        if (pulling) {
            page->updateMouseJointOfSprite(&m_sprite, touch->getLocation());
        } else if (m_sprite.hasTouchId(touch) && !page->hasMouseJoint(&m_sprite)) {
            float factor = action->type == ActionTypeSpring ? action->elasticity : 0;
            page->addMouseJointToSprite(&m_sprite, touch->getLocation(), factor);
            // The finger is remembered only if the page really has the joint now; otherwise a
            // later offer can try again.
            if (page->hasMouseJoint(&m_sprite)) m_pullingTouch = touch;
        }
        break;
    case TriggerTouchMoved:
        if (pulling) pullBody(action, touch);
        break;
    case TriggerReleasedOn:
        if (pulling) letGo();
        break;
    case TriggerReleasedAway:
    case TriggerTouchEnded:
        // Only the release of the pulling finger lets go: another finger lifted anywhere on the
        // page is offered "released away" too.
        if (!pulling) break;
        letGo();
        if (action->shootableType == kShootOnRelease || action->shootableType == kShootOnReleaseOrLeaving)
            shoot();
        break;
    default:
        break;
    }
}

// Past the spring's reach the action's kind decides: kShootPastReach shoots at once, the two
// leaving kinds when the finger is off the picture, and kShootNever lets go without a shot. With
// kShootOnRelease the pull goes on.
void SpriteDragger::pullBody(ActionProperties* action, Touch* touch) {
    const Point finger = touch->getLocation();
    if (m_sprite.isRunableSpecificAction(ActionTypeSpring) && isExceedSpring(action)) {
        const int kind = action->shootableType;
        const bool inside = m_sprite.containsTouchLocation(touch);
        const bool shoots = kind == kShootPastReach ||
                            (!inside && (kind == kShootOnLeaving || kind == kShootOnReleaseOrLeaving));
        if (shoots || kind == kShootNever) {
            letGo();
            // Without its finger the sprite gets no new joint from a repeated touch-down, since
            // dragBody asks for a held one.
            m_sprite.deleteTouchId(touch);
            if (shoots) shoot();
        }
    }
    // Nothing moves once the pull was let go.
    if (LumekoPage* page = m_sprite.getPage()) page->updateMouseJointOfSprite(&m_sprite, finger);
}

void SpriteDragger::letGo() {
    m_pullingTouch = nullptr;
    if (LumekoPage* page = m_sprite.getPage()) page->removeMouseJointToSprite(&m_sprite);
}

// Callers let go first, as a joint still in place would hold the body. A sprite at (40, 80) with
// its rest at (100, 100) gets (30, 10), so a longer pull gives a larger vector.
void SpriteDragger::shoot() {
    Node* node = m_sprite.node();
    LumekoPage* page = m_sprite.getPage();
    if (!node || !page) return;
    // Half the pull vector, from the sprite back to its spring's rest position.
    const Point v = (springStartPosition - node->getPosition()) * 0.5f;
    page->reSettingPolygonShape(&m_sprite, v.x, v.y, true);
}

// A null touch stands for whichever finger is pulling; a finger other than the pulling one is
// ignored. The pull ends without a shot.
void SpriteDragger::touchDropped(Touch* touch) {
    if (!m_pullingTouch || (touch && touch != m_pullingTouch)) return;
    letGo();
}
