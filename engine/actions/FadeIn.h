#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Fades the target from transparent to opaque (opacity 255 x t, whatever it had).
class FadeIn : public ActionInterval {
  public:
    explicit FadeIn(float duration) : ActionInterval(duration) {}
    // Autoreleased.
    static FadeIn* create(float duration);

    void update(float t) override;
    FadeIn* clone() const override { return create(m_duration); }
    FiniteTimeAction* reverse() const override;
};

} // namespace engine
