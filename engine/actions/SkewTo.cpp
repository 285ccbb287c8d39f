/*
 * Interpolates both skew axes from the target's folded start angle along the delta chosen by
 * shortestSkew when the action starts.
 */
#include "engine/actions/SkewTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

namespace {
// Start folded into -180..180 (a skew of 190 is one of -170), difference the short way.
void shortestSkew(float current, float end, float& start, float& delta) {
    // fmod keeps the sign and stays within one turn, so a single correction is enough: -190
    // becomes 170.
    start = std::fmod(current, 360.0f);
    if (start > 180) start -= 360;
    if (start < -180) start += 360;
    // From -170 to 170 the difference is 340, folded to -20. The node then ends at -190, which
    // equals 170 less a full turn.
    delta = end - start;
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
}
} // namespace

SkewTo::SkewTo(float duration, float skewX, float skewY)
    : ActionInterval(duration), m_endSkewX(skewX), m_endSkewY(skewY) {}

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* action = new SkewTo(duration, skewX, skewY);
    action->autorelease();
    return action;
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    shortestSkew(target->getSkewX(), m_endSkewX, m_startSkewX, m_deltaX);
    shortestSkew(target->getSkewY(), m_endSkewY, m_startSkewY, m_deltaY);
}

void SkewTo::update(float t) {
    if (!m_target) return;
    m_target->setSkewX(m_startSkewX + m_deltaX * t);
    m_target->setSkewY(m_startSkewY + m_deltaY * t);
}

} // namespace engine
