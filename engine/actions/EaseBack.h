#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Back eases: pull back a little before going (in), overshoot and come back (out).
// The three classes of this family share one file.

class EaseBackIn : public ActionEase {
  public:
    explicit EaseBackIn(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseBackIn* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseBackIn* clone() const override;
};

class EaseBackOut : public ActionEase {
  public:
    explicit EaseBackOut(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseBackOut* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseBackOut* clone() const override;
};

class EaseBackInOut : public ActionEase {
  public:
    explicit EaseBackInOut(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseBackInOut* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseBackInOut* clone() const override;
};

} // namespace engine
