#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Bounce eases: falling parabolas that bounce at the end (out), the start (in) or both.
// The three classes of this family share one file.

class EaseBounceIn : public ActionEase {
  public:
    explicit EaseBounceIn(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseBounceIn* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseBounceIn* clone() const override;
};

class EaseBounceOut : public ActionEase {
  public:
    explicit EaseBounceOut(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseBounceOut* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseBounceOut* clone() const override;
};

class EaseBounceInOut : public ActionEase {
  public:
    explicit EaseBounceInOut(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseBounceInOut* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseBounceInOut* clone() const override;
};

} // namespace engine
