/*
 * Reuses the interpolation of ScaleTo but treats the end scales as factors, so only the deltas
 * differ.
 */
#include "engine/actions/ScaleBy.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    // Must come first, since it reads the start scale: from 2 with factor 3 the delta becomes 4,
    // ending at 6.
    ScaleTo::startWithTarget(target);
    // Here the end scales are factors of the start scale.
    m_deltaX = m_startScaleX * m_endScaleX - m_startScaleX;
    m_deltaY = m_startScaleY * m_endScaleY - m_startScaleY;
}

ScaleBy* ScaleBy::reverse() const {
    if (m_endScaleX == 0 || m_endScaleY == 0) return nullptr;
    return create(m_duration, 1 / m_endScaleX, 1 / m_endScaleY);
}

} // namespace engine
