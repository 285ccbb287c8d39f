/*
 * Bends the progress of a wrapped interval action along exponential curves. The classes differ
 * only in the curve function that ease() forwards t to; the math itself sits in EaseCurves. Copies
 * go back through create(), so they are autoreleased like any other instance.
 */
#include "engine/actions/EaseExponential.h"

#include "engine/actions/EaseCurves.h"

namespace engine {

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseExponentialIn(inner);
    action->autorelease();
    return action;
}

float EaseExponentialIn::ease(float t) const {
    // A name before :: is looked up among namespaces and types only, so this ease is the namespace
    // and not the method being defined.
    return ease::exponentialIn(t);
}

EaseExponentialIn* EaseExponentialIn::clone() const {
    ActionInterval* inner = cloneInner();
    // Without a copy of the inner action there is nothing to wrap, so the result is null.
    return inner ? create(inner) : nullptr;
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseExponentialOut(inner);
    action->autorelease();
    return action;
}

float EaseExponentialOut::ease(float t) const {
    return ease::exponentialOut(t);
}

EaseExponentialOut* EaseExponentialOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner) : nullptr;
}

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseExponentialInOut(inner);
    action->autorelease();
    return action;
}

float EaseExponentialInOut::ease(float t) const {
    return ease::exponentialInOut(t);
}

EaseExponentialInOut* EaseExponentialInOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner) : nullptr;
}

} // namespace engine
