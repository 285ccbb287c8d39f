/*
 * Wraps an interval action in one of three bounce curves, each class pairing a null-checked
 * factory with a curve from EaseCurves.
 */
#include "engine/actions/EaseBounce.h"

#include "engine/actions/EaseCurves.h"

namespace engine {

EaseBounceIn* EaseBounceIn::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseBounceIn(inner);
    action->autorelease();
    return action;
}

float EaseBounceIn::ease(float t) const {
    // The bounces come first and are small: t = 0.5 has only reached about 0.234.
    return ease::bounceIn(t);
}

EaseBounceIn* EaseBounceIn::clone() const {
    // A null inner clone makes the whole clone null, rather than an ease around nothing.
    ActionInterval* inner = cloneInner();
    return inner ? create(inner) : nullptr;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseBounceOut(inner);
    action->autorelease();
    return action;
}

float EaseBounceOut::ease(float t) const {
    // Mirrors the in curve: t = 0.5 is already at about 0.766.
    return ease::bounceOut(t);
}

EaseBounceOut* EaseBounceOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner) : nullptr;
}

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseBounceInOut(inner);
    action->autorelease();
    return action;
}

float EaseBounceInOut::ease(float t) const {
    // Bounces at both ends and passes through 0.5 at t = 0.5.
    return ease::bounceInOut(t);
}

EaseBounceInOut* EaseBounceInOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner) : nullptr;
}

} // namespace engine
