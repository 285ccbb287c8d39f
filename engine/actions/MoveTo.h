#pragma once

#include "engine/actions/MoveBy.h"

namespace engine {

// Moves the target to a position: the displacement is taken when the action starts.
class MoveTo : public MoveBy {
  public:
    MoveTo(float duration, const Point& position);
    // Autoreleased.
    static MoveTo* create(float duration, const Point& position);

    void startWithTarget(Node* target) override;
    MoveTo* clone() const override { return create(m_duration, m_endPosition); }
    MoveTo* reverse() const override { return nullptr; }

  private:
    Point m_endPosition;
};

} // namespace engine
