#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Skews the target to (skewX, skewY) degrees the short way round from its skew at the start.
class SkewTo : public ActionInterval {
  public:
    SkewTo(float duration, float skewX, float skewY);
    // Autoreleased.
    static SkewTo* create(float duration, float skewX, float skewY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewTo* clone() const override { return create(m_duration, m_endSkewX, m_endSkewY); }

  protected:
    float m_endSkewX, m_endSkewY;
    float m_startSkewX = 0, m_startSkewY = 0;
    float m_deltaX = 0, m_deltaY = 0;
};

} // namespace engine
