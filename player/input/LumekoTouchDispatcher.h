#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/input/TouchDelegate.h"
#include "engine/platform/Clock.h"

#include <cstdint>
#include <vector>

namespace engine {
class Touch;
} // namespace engine

class LumekoObject;
class LumekoPage;
class LumekoSprite;

// The only touch delegate the book registers with the engine. It keeps the current page's
// touchable objects sorted topmost first, offers each touch to them from the top down and tells
// them which trigger the touch means now (down, first finger, finger over, moved, tap, released
// on or away, ended, swipes). It remembers which objects a finger began on (monitored), which
// touches really moved, where the latest touch began and when the last event came; the objects
// decide what a trigger does. Walks go over copies, because triggers turn pages and remove
// objects; an object that stopped being a target meanwhile is passed over. GL thread only.
class LumekoTouchDispatcher : public engine::Ref, public engine::TouchDelegate {
  public:
    // A touch counts as moving once it is this far (node-space units) from where it began.
    static constexpr float kMoveThreshold = 10.0f;
    // Points per second above which a move is a swipe.
    static constexpr float kSwipeSpeed = 1500.0f;

    static LumekoTouchDispatcher* sharedDispatcher();
    static LumekoTouchDispatcher* existingDispatcher();
    static void destroyDispatcher();

    void setCurrentPage(LumekoPage* page) { m_currentPage = page; }
    LumekoPage* getCurrentPage() const { return m_currentPage; }

    // --- targets --------------------------------------------------------------------------------
    // Inserts at the front, retained; the same object may stand twice (a canvas with actions does).
    void addTargetedObject(LumekoObject* object);
    // Topmost first; objects equal in layer and depth keep their order.
    void sortTargetedObjects();
    // True when a must come before b: higher layer, or the same layer and a higher depth.
    static bool compareLayerAndZdepth(const LumekoObject* a, const LumekoObject* b);
    // Every entry of the object goes, and it is no longer followed. Removing all objects (the page
    // is left) also forgets every followed object.
    void removeObject(LumekoObject* object);
    void removeAllObjects();
    const std::vector<engine::RefPtr<LumekoObject>>& getTargets() const { return m_targets; }
    // The names the page and the book register with.
    void addTarget(LumekoObject* object) { addTargetedObject(object); }
    void sortTargets() { sortTargetedObjects(); }
    void removeAllTargets() { removeAllObjects(); }

    // --- monitored objects and moving touches ---------------------------------------------------
    void setObjectInMonitoringTouches(LumekoObject* object);
    void removeObjectInMonitoringTouches(LumekoObject* object);
    void removeAllObjectInMonitoringTouches();
    bool isMonitoringTouchesOfObject(LumekoObject* object) const;
    void touchIsMoving(engine::Touch* touch);
    void touchStoppedMoving(engine::Touch* touch);
    bool isTouchMoving(engine::Touch* touch) const;

    // From where the latest touch began to where this one is, in the sprite's node space.
    float distanceFromOriginalLocationForTouch(engine::Touch* touch, LumekoSprite* sprite) const;
    // Offers the swipe triggers that the touch's speed since the last event means. With no time
    // since the last event the speed is unknown and no swipe is offered. True when one started
    // something.
    bool triggerSwipeIfNecessary(engine::Touch* touch, LumekoSprite* sprite);
    // end − start in microseconds, normalised into result (a local value when result is null).
    static int64_t timeval_diff(engine::TimeOfDay* result, const engine::TimeOfDay* end,
                                const engine::TimeOfDay* start);

    engine::Point getTouchStartPoint() const { return m_touchStartPoint; }
    engine::TimeOfDay getLastEventTime() const { return m_lastEventTime; }

    // --- engine touch delegate ------------------------------------------------------------------
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;

  private:
    // Released through destroyDispatcher(), never deleted; leaves the engine's touch delivery.
    ~LumekoTouchDispatcher() override;
    LumekoTouchDispatcher() = default;

    using Targets = std::vector<engine::RefPtr<LumekoObject>>;
    bool isTarget(const LumekoObject* object) const;
    void touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    // One target's part of a touch-down; true when the walk stops at it.
    bool offerTouchDown(LumekoObject* object, engine::Touch* touch, bool& firstTouch);
    bool offerTouchMove(LumekoObject* object, engine::Touch* touch);
    void offerTouchUp(LumekoObject* object, engine::Touch* touch);
    // The page's objects that hold the touch.
    std::vector<engine::RefPtr<LumekoSprite>> holdersOf(engine::Touch* touch) const;
    engine::Point touchInNodeSpace(engine::Touch* touch, const LumekoSprite* sprite) const;

    LumekoPage* m_currentPage = nullptr;
    Targets m_targets;
    std::vector<engine::RefPtr<engine::Touch>> m_movingTouches;
    Targets m_monitoredObjects;
    engine::Point m_touchStartPoint;
    engine::TimeOfDay m_lastEventTime;
};
