#pragma once

#include "engine/actions/JumpBy.h"

namespace engine {

// Jumps the target to a position: the displacement is taken when the action starts.
class JumpTo : public JumpBy {
  public:
    JumpTo(float duration, const Point& position, float height, int jumps);
    // Autoreleased.
    static JumpTo* create(float duration, const Point& position, float height, int jumps);

    void startWithTarget(Node* target) override;
    JumpTo* clone() const override { return create(m_duration, m_endPosition, m_height, m_jumps); }
    JumpTo* reverse() const override { return nullptr; }

  private:
    Point m_endPosition;
};

} // namespace engine
