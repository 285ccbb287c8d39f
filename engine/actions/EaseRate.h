#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Eases with a power curve of the given rate (3.0 in the player): in starts slow, out ends slow.
// The three classes of this family share one file.

class EaseIn : public ActionEase {
  public:
    EaseIn(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}
    // Autoreleased; null for a null inner action.
    static EaseIn* create(ActionInterval* inner, float rate);

    float ease(float t) const override;
    EaseIn* clone() const override;
    float getRate() const { return m_rate; }

  private:
    float m_rate;
};

class EaseOut : public ActionEase {
  public:
    EaseOut(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}
    // Autoreleased; null for a null inner action.
    static EaseOut* create(ActionInterval* inner, float rate);

    float ease(float t) const override;
    EaseOut* clone() const override;
    float getRate() const { return m_rate; }

  private:
    float m_rate;
};

class EaseInOut : public ActionEase {
  public:
    EaseInOut(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}
    // Autoreleased; null for a null inner action.
    static EaseInOut* create(ActionInterval* inner, float rate);

    float ease(float t) const override;
    EaseInOut* clone() const override;
    float getRate() const { return m_rate; }

  private:
    float m_rate;
};

} // namespace engine
