/*
 * Wraps an interval action in one of three elastic curves; the factories reject a null inner
 * action and the clones carry the period over.
 */
#include "engine/actions/EaseElastic.h"

#include "engine/actions/EaseCurves.h"

namespace engine {

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period) {
    if (!inner) return nullptr;
    auto* action = new EaseElasticIn(inner, period);
    action->autorelease();
    return action;
}

EaseElasticIn* EaseElasticIn::clone() const {
    // The inner action is cloned first; without a copy of it there is no ease to build.
    ActionInterval* inner = cloneInner();
    return inner ? create(inner, m_period) : nullptr;
}

// With period 0.3 the curve overshoots strongly: t = 0.15 gives about 1.35.
EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    if (!inner) return nullptr;
    auto* action = new EaseElasticOut(inner, period);
    action->autorelease();
    return action;
}

EaseElasticOut* EaseElasticOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner, m_period) : nullptr;
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* inner, float period) {
    if (!inner) return nullptr;
    auto* action = new EaseElasticInOut(inner, period);
    action->autorelease();
    return action;
}

EaseElasticInOut* EaseElasticInOut::clone() const {
    ActionInterval* inner = cloneInner();
    // Passes m_period explicitly, as create() would otherwise fall back to the default period.
    return inner ? create(inner, m_period) : nullptr;
}

} // namespace engine
