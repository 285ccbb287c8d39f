#pragma once

#include "engine/actions/ScaleTo.h"

namespace engine {

// Multiplies the target's scale by (scaleX, scaleY) over the duration.
class ScaleBy : public ScaleTo {
  public:
    ScaleBy(float duration, float scale) : ScaleTo(duration, scale, scale) {}
    ScaleBy(float duration, float scaleX, float scaleY) : ScaleTo(duration, scaleX, scaleY) {}
    // Autoreleased.
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override { return create(m_duration, m_endScaleX, m_endScaleY); }
    // Null when a factor is 0 (nothing undoes it).
    ScaleBy* reverse() const override;
};

} // namespace engine
