#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the target to an angle (degrees, clockwise) the short way round: the start angle is
// brought into one turn and the difference into -180..180.
class RotateTo : public ActionInterval {
  public:
    RotateTo(float duration, float angle) : RotateTo(duration, angle, angle) {}
    RotateTo(float duration, float angleX, float angleY);
    // Autoreleased.
    static RotateTo* create(float duration, float angle) { return create(duration, angle, angle); }
    static RotateTo* create(float duration, float angleX, float angleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(m_duration, m_endX, m_endY); }

  private:
    float m_endX, m_endY;
    float m_startX = 0, m_startY = 0;
    float m_diffX = 0, m_diffY = 0;
};

} // namespace engine
