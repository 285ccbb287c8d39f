/*
 * Interpolates both scale axes linearly: startWithTarget captures the target's scale and its
 * distance to the end scale, and update sets start plus distance times t.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY)
    : ActionInterval(duration), m_endScaleX(scaleX), m_endScaleY(scaleY) {}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    m_startScaleX = target->getScaleX();
    m_startScaleY = target->getScaleY();
    // update reads just the start and this delta, so ScaleBy changes the motion by overwriting it.
    // From 1 to 3, t 0.5 gives 2.
    m_deltaX = m_endScaleX - m_startScaleX;
    m_deltaY = m_endScaleY - m_startScaleY;
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(m_startScaleX + m_deltaX * t);
    m_target->setScaleY(m_startScaleY + m_deltaY * t);
}

} // namespace engine
