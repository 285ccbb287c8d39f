#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace engine {

// Moves the target by delta over the duration. Moves stack: whatever else moved the node during
// a frame (another move, a jump) is kept and the own progress is added on top.
class MoveBy : public ActionInterval {
  public:
    MoveBy(float duration, const Point& delta);
    // Autoreleased.
    static MoveBy* create(float duration, const Point& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(m_duration, m_delta); }
    MoveBy* reverse() const override { return create(m_duration, -m_delta); }

  protected:
    Point m_delta;
    Point m_startPosition;
    Point m_previousPosition;
};

} // namespace engine
