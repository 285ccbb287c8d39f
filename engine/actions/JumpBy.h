#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace engine {

// Moves the target by delta in `jumps` parabolic hops of the given height. Stacks with other
// moves like MoveBy.
class JumpBy : public ActionInterval {
  public:
    JumpBy(float duration, const Point& delta, float height, int jumps);
    // Autoreleased.
    static JumpBy* create(float duration, const Point& delta, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override { return create(m_duration, m_delta, m_height, m_jumps); }
    JumpBy* reverse() const override { return create(m_duration, -m_delta, m_height, m_jumps); }

  protected:
    Point m_delta;
    float m_height;
    int m_jumps;
    Point m_startPosition;
    Point m_previousPosition;
};

} // namespace engine
