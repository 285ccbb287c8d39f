#pragma once

#include "engine/actions/SkewTo.h"

namespace engine {

// Adds (deltaX, deltaY) degrees to the target's skew over the duration.
class SkewBy : public SkewTo {
  public:
    SkewBy(float duration, float deltaX, float deltaY);
    // Autoreleased.
    static SkewBy* create(float duration, float deltaX, float deltaY);

    void startWithTarget(Node* target) override;
    SkewBy* clone() const override { return create(m_duration, m_skewByX, m_skewByY); }
    SkewBy* reverse() const override { return create(m_duration, -m_skewByX, -m_skewByY); }

  private:
    float m_skewByX, m_skewByY;
};

} // namespace engine
