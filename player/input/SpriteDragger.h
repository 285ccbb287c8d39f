#pragma once

#include "engine/base/Types.h"

namespace engine {
class Touch;
} // namespace engine

class ActionProperties;
class LumekoObject;
class LumekoSprite;

// The drag state of one sprite and the steps that move it: following the finger, pinching with
// two fingers, holding it inside an area with an elastic margin, snapping it into magnetic areas,
// freezing it, and gliding it back into its area after release. The sprite owns its dragger; the
// dragger only borrows the sprite. Record pointers point into the book's record tree (owned by the
// book manager). GL thread only.
class SpriteDragger {
  public:
    // How a drag record holds the sprite in its area (the record's `restrictedType`).
    static constexpr int kUnrestricted = 0;
    static constexpr int kRestricted = 1;
    static constexpr int kMagnetic = 2;
    static constexpr int kMagneticFreeze = 3;
    static constexpr int kFreeze = 4;
    // When a pulled spring shoots (the drag record's `shootableType`).
    static constexpr int kShootNever = 0;
    static constexpr int kShootOnReleaseOrLeaving = 1;
    static constexpr int kShootOnRelease = 2;
    static constexpr int kShootOnLeaving = 3;
    static constexpr int kShootPastReach = 4;
    // Areas are authored top-down, as every other position, so they are turned over with the
    // window's height: a puzzle's home boxes are measured that way, and a portrait page is 1024
    // points high.
    static float areaHeight();

    explicit SpriteDragger(LumekoSprite& sprite);

    // Start of every activation of the sprite's actions.
    void startDragging();
    // One drag step for one drag record; the touch may be null (releases offered without one).
    // A sprite with a physics body is pulled through the page's finger joint instead, by one
    // finger: the held finger that touches down first pulls, the others change nothing; a pulled
    // spring lets go and may be shot (half the pull vector) as its record's shootable type says.
    void activateDragActionWithInfo(int trigger, ActionProperties* action, engine::Touch* touch);
    // Area and margin handling of one drag step.
    void constraintDrag(int trigger, ActionProperties* action, engine::Touch* touch, LumekoObject* target);
    void magneticMotion(float overshootX, float overshootY, ActionProperties* action);
    // Once, at the end of an activation that met a drag record: the sprite takes `dragPosition`.
    void endDragging(ActionProperties* action);
    void setPositionByDrag(LumekoObject* target, engine::Point p);
    void setPositionByDragX(LumekoObject* target, float x);
    void setPositionByDragY(LumekoObject* target, float y);
    // The way back from where the sprite stands into the record's area (nothing unless running).
    void setOverArea(ActionProperties* action);
    void setSpringStartPosition();
    bool isExceedSpring(ActionProperties* action) const;
    // The sprite no longer holds the touch (null: any touch): the finger joint it pulled goes.
    void touchDropped(engine::Touch* touch);
    // One frame of the glide of a released sprite; the page scene's tick calls it.
    void glideStep(float dt);

    // --- drag state, in the order the sprite declares it ----------------------------------------
    float pinchDistance = 0;
    float pinchAngle = 0;
    engine::Point pinchCentre;
    engine::Point previousTouchPoint;
    bool pinchStart = false;
    engine::Point springStartPosition;
    engine::Point glideVelocity;
    float closestOvershoot = 0;
    float closestMagnet = 0;
    bool frozen = false;
    bool freezeOnRelease = false;
    bool stateChangePending = false;
    bool magnetCaught = false;
    bool magnetFrozen = false;
    // Not owned: records of the book's record tree.
    ActionProperties* lastMagnet = nullptr;
    ActionProperties* candidateMagnet = nullptr;
    engine::Point dragPosition;
    bool dragPositionSet = false;
    bool inBand = false;

  private:
    // The object a drag record moves: -1 the sprite, -2 the page, else the page's object of that tag.
    LumekoObject* dragTarget(const ActionProperties* action) const;
    // Where the target goes for this finger; false when the touch is none of a pinch's two.
    bool followTouch(engine::Touch* touch, const ActionProperties* action, LumekoObject* target,
                     engine::Point& position);
    bool pinch(engine::Touch* touch, const ActionProperties* action, LumekoObject* target,
               engine::Point& position);
    void recordPinch(float distance, float angle, engine::Point centre, engine::Point touchPoint);
    // The glide has brought the sprite home: it takes the drag record's next state.
    void arriveInState(int nextState);
    // The body branch: trigger by trigger, through the page's finger joint.
    void dragBody(int trigger, ActionProperties* action, engine::Touch* touch);
    void pullBody(ActionProperties* action, engine::Touch* touch);
    void letGo();
    void shoot();

    LumekoSprite& m_sprite;
    // The finger pulling the body through the page's finger joint; identity only, never read.
    engine::Touch* m_pullingTouch = nullptr;
};
