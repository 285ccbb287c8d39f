#pragma once

#include "engine/actions/ActionEase.h"

#include "engine/actions/EaseCurves.h"

namespace engine {

// Elastic eases: a decaying sine that swings past the ends; period in units of the duration.
// The three classes of this family share one file.

class EaseElasticIn : public ActionEase {
  public:
    explicit EaseElasticIn(ActionInterval* inner, float period = ease::kElasticPeriod)
        : ActionEase(inner), m_period(period) {}
    // Autoreleased; null for a null inner action.
    static EaseElasticIn* create(ActionInterval* inner, float period = ease::kElasticPeriod);

    float ease(float t) const override { return ease::elasticIn(t, m_period); }
    EaseElasticIn* clone() const override;
    float getPeriod() const { return m_period; }

  private:
    float m_period;
};

class EaseElasticOut : public ActionEase {
  public:
    explicit EaseElasticOut(ActionInterval* inner, float period = ease::kElasticPeriod)
        : ActionEase(inner), m_period(period) {}
    // Autoreleased; null for a null inner action.
    static EaseElasticOut* create(ActionInterval* inner, float period = ease::kElasticPeriod);

    float ease(float t) const override { return ease::elasticOut(t, m_period); }
    EaseElasticOut* clone() const override;
    float getPeriod() const { return m_period; }

  private:
    float m_period;
};

class EaseElasticInOut : public ActionEase {
  public:
    explicit EaseElasticInOut(ActionInterval* inner, float period = ease::kElasticPeriod)
        : ActionEase(inner), m_period(period) {}
    // Autoreleased; null for a null inner action.
    static EaseElasticInOut* create(ActionInterval* inner, float period = ease::kElasticPeriod);

    float ease(float t) const override { return ease::elasticInOut(t, m_period); }
    EaseElasticInOut* clone() const override;
    float getPeriod() const { return m_period; }

  private:
    float m_period;
};

} // namespace engine
