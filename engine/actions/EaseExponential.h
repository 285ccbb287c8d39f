#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Exponential eases: powers of 2 over ten doublings.
// The three classes of this family share one file.

class EaseExponentialIn : public ActionEase {
  public:
    explicit EaseExponentialIn(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseExponentialIn* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseExponentialIn* clone() const override;
};

class EaseExponentialOut : public ActionEase {
  public:
    explicit EaseExponentialOut(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseExponentialOut* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseExponentialOut* clone() const override;
};

class EaseExponentialInOut : public ActionEase {
  public:
    explicit EaseExponentialInOut(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseExponentialInOut* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseExponentialInOut* clone() const override;
};

} // namespace engine
