#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Sine eases: a quarter (in, out) or half (in-out) of a cosine wave.
// The three classes of this family share one file.

class EaseSineIn : public ActionEase {
  public:
    explicit EaseSineIn(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseSineIn* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseSineIn* clone() const override;
};

class EaseSineOut : public ActionEase {
  public:
    explicit EaseSineOut(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseSineOut* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseSineOut* clone() const override;
};

class EaseSineInOut : public ActionEase {
  public:
    explicit EaseSineInOut(ActionInterval* inner) : ActionEase(inner) {}
    // Autoreleased; null for a null inner action.
    static EaseSineInOut* create(ActionInterval* inner);

    float ease(float t) const override;
    EaseSineInOut* clone() const override;
};

} // namespace engine
