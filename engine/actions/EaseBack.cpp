/*
 * Wraps an interval action in one of three back curves, each class pairing a null-checked factory
 * with a curve from EaseCurves.
 */
#include "engine/actions/EaseBack.h"

#include "engine/actions/EaseCurves.h"

namespace engine {

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseBackIn(inner);
    action->autorelease();
    return action;
}

float EaseBackIn::ease(float t) const {
    // Goes below 0 early on: t = 0.5 gives about -0.088.
    return ease::backIn(t);
}

EaseBackIn* EaseBackIn::clone() const {
    // The inner action is cloned too, so the copy does not share it; if that yields null, so does
    // this.
    ActionInterval* inner = cloneInner();
    return inner ? create(inner) : nullptr;
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseBackOut(inner);
    action->autorelease();
    return action;
}

float EaseBackOut::ease(float t) const {
    // Goes above 1 before settling: t = 0.5 gives about 1.088.
    return ease::backOut(t);
}

EaseBackOut* EaseBackOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner) : nullptr;
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseBackInOut(inner);
    action->autorelease();
    return action;
}

float EaseBackInOut::ease(float t) const {
    return ease::backInOut(t);
}

EaseBackInOut* EaseBackInOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner) : nullptr;
}

} // namespace engine
