#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action that ends after a known duration (0 for instant actions).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

    // An autoreleased action that undoes this one, not started; null where none is offered.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override { return nullptr; }

  protected:
    FiniteTimeAction() = default;

    float m_duration = 0;
};

} // namespace engine
