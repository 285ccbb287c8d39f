/*
 * Turns the engine's touch events into triggers offered to the page's targets. A touch-down or a
 * move walks the targets from the front and stops at the first one that takes it, while a lifted
 * finger is offered down the whole list. Touch-down records what later events need: the finger on
 * the sprite, the followed object and the start point. A move past the threshold marks the touch
 * as moving, and that mark later tells a tap from a release.
 */
#include "player/input/LumekoTouchDispatcher.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "player/book/LumekoPage.h"
#include "player/canvas/LumekoCanvas.h"
#include "player/document/ActionProperties.h"
#include "player/input/SpriteDragger.h"
#include "player/objects/LumekoSprite.h"
#include "player/util/LumekoGeometry.h"
#include "player/util/SharedInstance.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
SharedInstance<LumekoTouchDispatcher> g_dispatcher;

bool isSpriteKind(int type) {
    return type == NodeTypeImage || type == NodeTypeAnimatedSprite || type == NodeTypeText;
}

// The object as a sprite when it is of a sprite kind, else null.
LumekoSprite* asSprite(LumekoObject* object) {
    // The type is tested before the cast because a canvas also casts to LumekoSprite and must not
    // take the sprite path.
    return isSpriteKind(object->getType()) ? dynamic_cast<LumekoSprite*>(object) : nullptr;
}

bool holds(const LumekoSprite* sprite, Touch* touch) {
    return sprite && sprite->hasTouchId(touch);
}

bool isCanvasTouched(LumekoObject* object) {
    auto* canvas = dynamic_cast<LumekoCanvas*>(object);
    return canvas && canvas->hasTouchesDown();
}

bool offer(LumekoObject* object, int trigger, Touch* touch) {
    return object->activateActionsWithInfo(trigger, touch);
}

// Offers the triggers in turn until one starts something.
bool offerFirst(LumekoObject* object, std::initializer_list<int> triggers, Touch* touch) {
    for (int trigger : triggers)
        if (offer(object, trigger, touch)) return true;
    return false;
}

template <class T> bool contains(const std::vector<RefPtr<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const RefPtr<T>& p) { return p.get() == item; });
}

template <class T> void eraseAll(std::vector<RefPtr<T>>& list, const T* item) {
    list.erase(
        std::remove_if(list.begin(), list.end(), [item](const RefPtr<T>& p) { return p.get() == item; }),
        list.end());
}
} // namespace

LumekoTouchDispatcher* LumekoTouchDispatcher::sharedDispatcher() {
    return g_dispatcher.shared([] { return new LumekoTouchDispatcher(); });
}

LumekoTouchDispatcher* LumekoTouchDispatcher::existingDispatcher() {
    return g_dispatcher.existing();
}

void LumekoTouchDispatcher::destroyDispatcher() {
    g_dispatcher.destroy();
}

LumekoTouchDispatcher::~LumekoTouchDispatcher() {
    TouchDispatcher::getInstance()->removeDelegate(this);
}

// --- targets -------------------------------------------------------------------------------------

void LumekoTouchDispatcher::addTargetedObject(LumekoObject* object) {
    // New targets go to the front, so of two objects equal in layer and depth the later one is
    // offered touches first: add A, then B, and the stable sort leaves B before A.
    if (object) m_targets.insert(m_targets.begin(), RefPtr<LumekoObject>(object));
}

// Layer outranks depth: layer 2 at depth 0 comes before layer 1 at depth 50. Equal objects give
// false both ways, as std::stable_sort requires.
bool LumekoTouchDispatcher::compareLayerAndZdepth(const LumekoObject* a, const LumekoObject* b) {
    if (a->getLayer() != b->getLayer()) return a->getLayer() > b->getLayer();
    return a->getZdepth() > b->getZdepth();
}

void LumekoTouchDispatcher::sortTargetedObjects() {
    std::stable_sort(m_targets.begin(), m_targets.end(),
                     [](const RefPtr<LumekoObject>& a, const RefPtr<LumekoObject>& b) {
                         return compareLayerAndZdepth(a.get(), b.get());
                     });
}

// An object that is no target any more is offered nothing, so following it is pointless; letting
// go of it also lets a left page's objects go with their page.
void LumekoTouchDispatcher::removeObject(LumekoObject* object) {
    // The list may hold the last reference, so the object can be gone after this line; what
    // follows only compares its address.
    eraseAll(m_targets, object);
    if (!isTarget(object)) removeObjectInMonitoringTouches(object);
}

void LumekoTouchDispatcher::removeAllObjects() {
    // The moving marks are left alone: a finger still down when the page is left keeps its mark
    // until it is lifted or cancelled.
    m_targets.clear();
    m_monitoredObjects.clear();
}

bool LumekoTouchDispatcher::isTarget(const LumekoObject* object) const {
    return contains(m_targets, object);
}

// --- monitored objects and moving touches --------------------------------------------------------

void LumekoTouchDispatcher::setObjectInMonitoringTouches(LumekoObject* object) {
    if (object && !isMonitoringTouchesOfObject(object)) m_monitoredObjects.emplace_back(object);
}

void LumekoTouchDispatcher::removeObjectInMonitoringTouches(LumekoObject* object) {
    eraseAll(m_monitoredObjects, object);
}

void LumekoTouchDispatcher::removeAllObjectInMonitoringTouches() {
    m_monitoredObjects.clear();
}

bool LumekoTouchDispatcher::isMonitoringTouchesOfObject(LumekoObject* object) const {
    return contains(m_monitoredObjects, object);
}

void LumekoTouchDispatcher::touchIsMoving(Touch* touch) {
    // The mark belongs to the touch, not to an object: once one target has set it, the finger is
    // no tap for the others either. The list also retains the touch until touchStoppedMoving.
    if (touch && !isTouchMoving(touch)) m_movingTouches.emplace_back(touch);
}

void LumekoTouchDispatcher::touchStoppedMoving(Touch* touch) {
    eraseAll(m_movingTouches, touch);
}

bool LumekoTouchDispatcher::isTouchMoving(Touch* touch) const {
    return contains(m_movingTouches, touch);
}

// --- measures ------------------------------------------------------------------------------------

Point LumekoTouchDispatcher::touchInNodeSpace(Touch* touch, const LumekoSprite* sprite) const {
    Node* node = sprite ? sprite->node() : nullptr;
    return node ? node->convertToNodeSpaceAR(touch->getLocation()) : touch->getLocation();
}

float LumekoTouchDispatcher::distanceFromOriginalLocationForTouch(Touch* touch, LumekoSprite* sprite) const {
    if (!touch) return 0;
    // One start point serves all fingers: the latest touch-down on a sprite, stored by
    // offerTouchDown in that sprite's node space.
    return lmkDistance(m_touchStartPoint, touchInNodeSpace(touch, sprite));
}

// Borrows a second when the microseconds come out negative: from 4 s 900000 to 5 s 100000 is first
// 1 s and -800000, then 0 s and 200000, so 200000 is returned. An end before the start gives a
// negative result, which triggerSwipeIfNecessary rejects along with zero.
int64_t LumekoTouchDispatcher::timeval_diff(TimeOfDay* result, const TimeOfDay* end, const TimeOfDay* start) {
    TimeOfDay local;
    TimeOfDay& diff = result ? *result : local;
    diff.seconds = end->seconds - start->seconds;
    diff.microseconds = end->microseconds - start->microseconds;
    while (diff.microseconds < 0) {
        diff.microseconds += 1000000;
        diff.seconds -= 1;
    }
    return diff.seconds * 1000000 + diff.microseconds;
}

// A move of (30, 4) in 16000 microseconds has speeds of 1875 and 250, so the sprite is offered
// swipe right and then the plain swipe.
bool LumekoTouchDispatcher::triggerSwipeIfNecessary(Touch* touch, LumekoSprite* sprite) {
    if (!touch || !sprite) return false;
    Point previous = touch->getPreviousLocation();
    Point current = touch->getLocation();
    if (Node* node = sprite->node()) {
        previous = node->convertToWorldSpace(node->convertToNodeSpace(previous));
        current = node->convertToWorldSpace(node->convertToNodeSpace(current));
    }
    const Point d = current - previous;
    const TimeOfDay now = Clock::shared().getTimeOfDay();
    const int64_t elapsed = timeval_diff(nullptr, &now, &m_lastEventTime);
    // Two events in the same instant give no speed at all, not an infinite one.
    if (elapsed <= 0) return false;
    const double seconds = double(elapsed) * 0.000001;
    const double vx = d.x / seconds;
    const double vy = d.y / seconds;

    bool started = false;
    // The longer axis alone picks the direction and must be fast enough itself. An exact diagonal
    // has no direction and is left to the plain swipe below.
    if (std::fabs(d.x) > std::fabs(d.y) && std::fabs(vx) > kSwipeSpeed)
        started = offer(sprite, vx > 0 ? TriggerSwipeRight : TriggerSwipeLeft, touch);
    else if (std::fabs(d.x) < std::fabs(d.y) && std::fabs(vy) > kSwipeSpeed)
        started = offer(sprite, vy > 0 ? TriggerSwipeUp : TriggerSwipeDown, touch);
    // The order around the || matters: with started first, a direction that started something
    // would keep the plain swipe from being offered.
    if (std::fabs(vx) > kSwipeSpeed || std::fabs(vy) > kSwipeSpeed)
        started = offer(sprite, TriggerSwipe, touch) || started;
    return started;
}

// --- touches began -------------------------------------------------------------------------------

void LumekoTouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        if (touch) touchBegan(touch);
        // Gives the first move after a touch-down a time to measure its speed from.
        m_lastEventTime = Clock::shared().getTimeOfDay();
    }
}

void LumekoTouchDispatcher::touchBegan(Touch* touch) {
    // Shared by the whole walk: once a sprite without fingers has taken this one, sprites below it
    // that contain the touch are offered the first-finger trigger as well.
    bool firstTouch = false;
    for (const RefPtr<LumekoObject>& object : Targets(m_targets)) {
        if (!isTarget(object.get())) continue;
        if (offerTouchDown(object.get(), touch, firstTouch)) return;
    }
}

// The sprite takes the finger before a trigger is offered, because drag actions look at the
// touches it holds. It keeps the finger even when nothing starts and the walk goes on, so
// overlapping sprites can hold the same one.
bool LumekoTouchDispatcher::offerTouchDown(LumekoObject* object, Touch* touch, bool& firstTouch) {
    LumekoSprite* sprite = asSprite(object);
    if (sprite) {
        ActionProperties* drag = sprite->getRuningSpecificActionProperties(ActionTypeDrag);
        if (sprite->getTouches().empty() && sprite->containsTouchLocation(touch)) {
            firstTouch = true;
            sprite->addTouchId(touch);
        } else if (drag && (drag->pinchRotate || drag->pinchScale)) {
            // A second finger on a pinchable sprite starts a pinch.
            if (sprite->getTouches().size() < 2 && sprite->containsTouchLocation(touch)) {
                sprite->addTouchId(touch);
                // Makes SpriteDragger::pinch take its starting distance and angle afresh on the
                // next move, so the picture does not jump by the values of an earlier pinch.
                sprite->dragger().pinchStart = true;
            }
        }
    }
    if (!sprite && object->getType() != NodeTypeCanvas) return false;
    if (!object->containsTouchLocation(touch)) return false;
    setObjectInMonitoringTouches(object);
    if (sprite) {
        m_touchStartPoint = touchInNodeSpace(touch, sprite);
        if (firstTouch && offer(object, TriggerFirstTouch, touch)) return true;
        if (offer(object, TriggerTouchBegan, touch)) return true;
    }
    // A sprite gets here when its touch-down has just started nothing, and is offered it once
    // more; SpriteDragger::dragBody allows for the repeat.
    return offer(object, TriggerTouchBegan, touch);
}

// --- touches moved -------------------------------------------------------------------------------

void LumekoTouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) {
    // The event's time is written once, at its end: every finger of the event moved since the last
    // one, and each finger's swipe is measured against that, not against the finger before it.
    for (Touch* touch : touches)
        if (touch) touchMoved(touch);
    m_lastEventTime = Clock::shared().getTimeOfDay();
}

void LumekoTouchDispatcher::touchMoved(Touch* touch) {
    for (const RefPtr<LumekoObject>& object : Targets(m_targets)) {
        if (!isTarget(object.get())) continue;
        if (offerTouchMove(object.get(), touch)) return;
    }
}

bool LumekoTouchDispatcher::offerTouchMove(LumekoObject* object, Touch* touch) {
    LumekoSprite* sprite = asSprite(object);
    if (sprite) {
        // A finger above the sprite counts here whether the sprite holds it or not, and the result
        // does not decide whether the walk stops.
        if (sprite->containsTouchLocation(touch)) offer(sprite, TriggerFingerOver, touch);
        if (sprite->hasSpecificAction(ActionTypeDrag) && !sprite->hasTouchId(touch)) return false;
        // From here on only a finger that the sprite holds, and only while the sprite is followed.
        if (!isMonitoringTouchesOfObject(object) || !sprite->hasTouchId(touch)) return false;
        // Jitter below the threshold is still a tap.
        if (distanceFromOriginalLocationForTouch(touch, sprite) < kMoveThreshold) return false;
        // Reached from an offset of exactly 10, such as (8, 6); an offset of (6, 7), about 9.2,
        // has already returned.
        touchIsMoving(touch);
        triggerSwipeIfNecessary(touch, sprite);
    } else if (object->getType() == NodeTypeCanvas) {
        // A canvas has no threshold: a move that reaches it marks the touch at once.
        touchIsMoving(touch);
    } else {
        return false;
    }
    return isMonitoringTouchesOfObject(object) && offer(object, TriggerTouchMoved, touch);
}

// --- touches ended -------------------------------------------------------------------------------

void LumekoTouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches)
        if (touch) touchEnded(touch);
}

// The walk does not stop at a taker, so the targets further down hear of the lift too. The
// remaining holders lose the finger, and the moving mark goes, only after the walk, since
// offerTouchUp decides by both.
void LumekoTouchDispatcher::touchEnded(Touch* touch) {
    RefPtr<Touch> keep(touch);
    for (const RefPtr<LumekoObject>& object : Targets(m_targets)) {
        if (!isTarget(object.get())) continue;
        offerTouchUp(object.get(), touch);
    }
    for (const RefPtr<LumekoSprite>& sprite : holdersOf(touch))
        sprite->deleteTouchId(touch);
    touchStoppedMoving(touch);
}

// A draggable sprite that holds the finger is asked first, and if it starts something, its hold
// and the following end there. Otherwise the finger's place, the moving mark and the hold choose
// between tap, released on and released away, with touch ended as a fallback.
void LumekoTouchDispatcher::offerTouchUp(LumekoObject* object, Touch* touch) {
    LumekoSprite* sprite = asSprite(object);
    const bool canvas = object->getType() == NodeTypeCanvas;
    if (sprite) {
        if (sprite->hasTouchId(touch) && sprite->hasSpecificAction(ActionTypeDrag)) {
            const bool fired = (!isTouchMoving(touch) && offer(sprite, TriggerTap, touch)) ||
                               offer(sprite, TriggerTouchEnded, touch);
            if (fired) {
                sprite->deleteTouchId(touch);
                removeObjectInMonitoringTouches(object);
                return;
            }
        }
        // A finger lifted over a sprite that does not hold it goes on to released on, unless the
        // sprite has a drag or spring action: that one is offered released away instead.
        if (!sprite->hasTouchId(touch) &&
            (!sprite->containsTouchLocation(touch) || sprite->hasSpecificAction(ActionTypeDrag) ||
             sprite->hasSpecificAction(ActionTypeSpring))) {
            offer(sprite, TriggerReleasedAway, touch);
            return;
        }
    }
    if (sprite || canvas) {
        // A canvas is a sprite as far as holding touches goes.
        auto* holder = dynamic_cast<LumekoSprite*>(object);
        if (object->containsTouchLocation(touch)) {
            if (!isTouchMoving(touch) && holds(holder, touch)) {
                // The hold is asked for again after the offer because the started action may have
                // taken the finger away.
                if (offerFirst(object, {TriggerTap, TriggerReleasedOn, TriggerTouchEnded}, touch) &&
                    holds(holder, touch))
                    removeObjectInMonitoringTouches(object);
            } else if (offerFirst(object, {TriggerReleasedOn, TriggerTouchEnded}, touch) &&
                       holds(holder, touch)) {
                removeObjectInMonitoringTouches(object);
            }
        } else if (isMonitoringTouchesOfObject(object) && isTouchMoving(touch)) {
            if (offerFirst(object, {TriggerReleasedAway, TriggerTouchEnded}, touch) && holds(holder, touch))
                removeObjectInMonitoringTouches(object);
        }
        // Other fingers may still be painting: the canvas is followed until the last one lifts.
        if (canvas && offerFirst(object, {TriggerTap, TriggerReleasedOn, TriggerTouchEnded}, touch) &&
            !isCanvasTouched(object))
            removeObjectInMonitoringTouches(object);
    }
    // Runs at the end of each target's turn that did not return early, so a holder can be offered
    // the release several times. SpriteDragger::dragBody lets go at the first and passes over the
    // repeats.
    for (const RefPtr<LumekoSprite>& holder : holdersOf(touch))
        offer(holder.get(), TriggerReleasedAway, touch);
}

// Searches the page's whole list, so an object that stopped being a target with a finger on it is
// still found. Without a page or its list the targets are searched, where an object may stand
// twice; the result names it once.
std::vector<RefPtr<LumekoSprite>> LumekoTouchDispatcher::holdersOf(Touch* touch) const {
    std::vector<RefPtr<LumekoSprite>> result;
    const auto* objects = m_currentPage ? m_currentPage->objectList(LumekoPage::kAllObjects) : nullptr;
    const Targets& walk = objects ? *objects : m_targets;
    for (const RefPtr<LumekoObject>& object : walk) {
        auto* sprite = dynamic_cast<LumekoSprite*>(object.get());
        if (sprite && sprite->hasTouchId(touch) && !contains(result, sprite)) result.emplace_back(sprite);
    }
    return result;
}

// --- touches cancelled ---------------------------------------------------------------------------

void LumekoTouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) {
    // This walk offers no trigger itself: a cancelled finger is neither a tap nor a release.
    for (Touch* touch : touches) {
        if (!touch) continue;
        for (const RefPtr<LumekoObject>& object : Targets(m_targets)) {
            // The canvas is tested first, as the sprite cast would accept it too and its stroke
            // would not be ended.
            if (auto* canvas = dynamic_cast<LumekoCanvas*>(object.get())) {
                // A cancelled finger's stroke ends as a lifted one's does.
                canvas->touchCancelled(touch);
                if (!canvas->hasTouchesDown()) removeObjectInMonitoringTouches(canvas);
            } else if (auto* sprite = dynamic_cast<LumekoSprite*>(object.get())) {
                sprite->deleteTouchId(touch);
            }
        }
        // A cancelled touch never comes back; holding on to it would only keep it alive.
        touchStoppedMoving(touch);
    }
}
