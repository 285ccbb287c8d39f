#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Does nothing for its duration; a pause inside a sequence.
class DelayTime : public ActionInterval {
  public:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    // Autoreleased.
    static DelayTime* create(float duration);

    void update(float) override {}
    DelayTime* clone() const override { return create(m_duration); }
    DelayTime* reverse() const override { return create(m_duration); }
};

} // namespace engine
