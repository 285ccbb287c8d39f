#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Scales the target to (scaleX, scaleY) from whatever scale it has when the action starts.
class ScaleTo : public ActionInterval {
  public:
    ScaleTo(float duration, float scale) : ScaleTo(duration, scale, scale) {}
    ScaleTo(float duration, float scaleX, float scaleY);
    // Autoreleased.
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(m_duration, m_endScaleX, m_endScaleY); }

  protected:
    float m_endScaleX, m_endScaleY;
    float m_startScaleX = 1, m_startScaleY = 1;
    float m_deltaX = 0, m_deltaY = 0;
};

} // namespace engine
