/*
 * Adds a fixed skew by filling the start and delta fields that SkewTo::update interpolates.
 */
#include "engine/actions/SkewBy.h"

#include "engine/scene/Node.h"

namespace engine {

SkewBy::SkewBy(float duration, float deltaX, float deltaY)
    : SkewTo(duration, deltaX, deltaY), m_skewByX(deltaX), m_skewByY(deltaY) {}

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    auto* action = new SkewBy(duration, deltaX, deltaY);
    action->autorelease();
    return action;
}

void SkewBy::startWithTarget(Node* target) {
    // Bypasses SkewTo::startWithTarget, which would fold the start angle and shorten the delta.
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // No folding: a skew by 30 adds exactly 30 to whatever the node has.
    m_startSkewX = target->getSkewX();
    m_startSkewY = target->getSkewY();
    m_deltaX = m_skewByX;
    m_deltaY = m_skewByY;
    // The end fields change with each start, so clone and reverse use m_skewByX and m_skewByY
    // instead.
    m_endSkewX = m_startSkewX + m_deltaX;
    m_endSkewY = m_startSkewY + m_deltaY;
}

} // namespace engine
