#pragma once

#include "engine/base/Types.h"

namespace engine {
class FiniteTimeAction;
} // namespace engine

class ActionProperties;
class LumekoObject;
class LumekoParticleAction;

// The particle action: a burst of particles on the page, above everything on it, at the touch
// that fired the action or at the record's anchor of its object's picture. Keeps no state.
class ParticleActionBuilder {
  public:
    // A call-function that bursts when the action plays (after the record's delay); it holds the
    // object and the touch point until then, and lets them go if the action is stopped first.
    // Null for an object inside another object's picture (logged).
    static engine::FiniteTimeAction* particleObjectWithActionProperties(LumekoObject* target,
                                                                        ActionProperties* record,
                                                                        const engine::Point* touchPoint);

    // Bursts now: an emitter made from the record goes onto the object's page's root layer (z order
    // 99999), at the touch point (a world point; null for none) unless the record emits by anchor,
    // else at the record's `anchor` of the object's picture (fractions from its bottom-left),
    // scaled by the record's `destScaleX` / `destScaleY` times the object's scale, with the
    // record's picture (a built-in particle picture for records the puzzle makes, which set
    // `targetInGroup`), and removes itself when its last particle has died. Null for a video, an
    // object of no kind, an object off any page, or an emitter that cannot be made (logged).
    static LumekoParticleAction* burst(LumekoObject* object, ActionProperties* record,
                                       const engine::Point* touchPoint);

    // The point `fraction` of the object's picture (from its bottom-left, unscaled) in world
    // points; for an object without a picture, of its node's box.
    static engine::Point worldPointOf(LumekoObject* object, const engine::Point& fraction);

    // The z order of bursts on the page's root layer: above every layer of the page.
    static constexpr int kBurstZOrder = 99999;
};
