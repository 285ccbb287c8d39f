/*
 * Declares a relative rotation with a separate angle for each axis; the single-angle forms pass
 * the same value for both.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the target by an angle (degrees, clockwise) about each rotation axis.
class RotateBy : public ActionInterval {
  public:
    RotateBy(float duration, float angle) : RotateBy(duration, angle, angle) {}
    RotateBy(float duration, float angleX, float angleY);
    // Autoreleased.
    static RotateBy* create(float duration, float angle) { return create(duration, angle, angle); }
    static RotateBy* create(float duration, float angleX, float angleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(m_duration, m_angleX, m_angleY); }
    // Negated angles turn back from wherever the node stands when the reverse starts, as the start
    // rotation is not handed over.
    RotateBy* reverse() const override { return create(m_duration, -m_angleX, -m_angleY); }

  private:
    float m_angleX, m_angleY;
    // Filled in by startWithTarget(), so clones do not carry them.
    float m_startX = 0, m_startY = 0;
};

} // namespace engine
