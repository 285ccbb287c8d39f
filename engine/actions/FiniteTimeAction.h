#pragma once

#include "engine/actions/Action.h"

#include <cstddef>

namespace engine {

// An action that ends after a known duration (0 for instant actions).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

    // An autoreleased action that undoes this one, not started; null where none is offered.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override { return nullptr; }

    // How many updates one whole run of the action makes, its nested actions' included (capped at
    // the largest size_t): what a repeat weighs before it plays many runs within one step.
    virtual size_t updatesPerRun() const { return 1; }
    // Sums and products of weights that stop at the largest size_t instead of wrapping.
    static size_t addWeights(size_t a, size_t b);
    static size_t multiplyWeights(size_t a, size_t b);

  protected:
    FiniteTimeAction() = default;

    float m_duration = 0;
};

} // namespace engine
