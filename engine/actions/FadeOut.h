#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Fades the target from opaque to transparent (opacity 255 x (1 - t), whatever it had).
class FadeOut : public ActionInterval {
  public:
    explicit FadeOut(float duration) : ActionInterval(duration) {}
    // Autoreleased.
    static FadeOut* create(float duration);

    void update(float t) override;
    FadeOut* clone() const override { return create(m_duration); }
    FiniteTimeAction* reverse() const override;
};

} // namespace engine
