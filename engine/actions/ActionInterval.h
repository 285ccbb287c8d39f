#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action spread over its duration. Each frame it calls update(t) with t = elapsed / duration
// clamped to 0..1: the first frame after the start gives t = 0, and the frame that reaches the
// duration gives exactly t = 1, once, after which the action is done. A zero duration gives one
// update(1) on the first frame.
class ActionInterval : public FiniteTimeAction {
  public:
    // Progress handed to an inner action that has not reached its end: a value that rounds to
    // exactly 1 becomes the float just below it. Actions that add only the change since their
    // previous update take exactly 1 as their last one, so it must come once, at the end.
    static float beforeTheEnd(float t);

    void startWithTarget(Node* target) override;
    bool isDone() const override { return m_done; }
    void step(float dt) override;

    float getElapsed() const { return m_elapsed; }

  protected:
    explicit ActionInterval(float duration);

    float m_elapsed = 0;
    bool m_firstTick = true;
    bool m_done = false;
};

} // namespace engine
