#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action that happens at once: its effect is in update(), called once with t = 1, on the first
// step (or by the sequence or repeat that holds it).
class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

  protected:
    ActionInstant() = default;

    bool m_done = false;
};

} // namespace engine
