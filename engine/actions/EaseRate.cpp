/*
 * Bends the progress of a wrapped interval action along a power curve. The rate is fixed at
 * construction and passed with t to the curve function, so two eases of the same class can differ
 * in steepness. Copying clones the inner action first, then wraps it through create().
 */
#include "engine/actions/EaseRate.h"

#include "engine/actions/EaseCurves.h"

namespace engine {

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    if (!inner) return nullptr;
    auto* action = new EaseIn(inner, rate);
    action->autorelease();
    return action;
}

float EaseIn::ease(float t) const {
    return ease::rateIn(t, m_rate);
}

EaseIn* EaseIn::clone() const {
    ActionInterval* inner = cloneInner();
    // The rate goes along, or the copy would follow another curve; a null inner copy gives a null
    // clone.
    return inner ? create(inner, m_rate) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    if (!inner) return nullptr;
    auto* action = new EaseOut(inner, rate);
    action->autorelease();
    return action;
}

float EaseOut::ease(float t) const {
    return ease::rateOut(t, m_rate);
}

EaseOut* EaseOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner, m_rate) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    if (!inner) return nullptr;
    auto* action = new EaseInOut(inner, rate);
    action->autorelease();
    return action;
}

float EaseInOut::ease(float t) const {
    return ease::rateInOut(t, m_rate);
}

EaseInOut* EaseInOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner, m_rate) : nullptr;
}

} // namespace engine
