/*
 * Bends the progress of a wrapped interval action along sine curves. The objects hold no settings
 * of their own: ease() depends on t alone, and a copy needs nothing but a cloned inner action.
 * create() refuses a null inner action before allocating.
 */
#include "engine/actions/EaseSine.h"

#include "engine/actions/EaseCurves.h"

namespace engine {

EaseSineIn* EaseSineIn::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseSineIn(inner);
    action->autorelease();
    return action;
}

float EaseSineIn::ease(float t) const {
    return ease::sineIn(t);
}

EaseSineIn* EaseSineIn::clone() const {
    ActionInterval* inner = cloneInner();
    // Null when the inner action gives no copy, so callers have to check before running the clone.
    return inner ? create(inner) : nullptr;
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseSineOut(inner);
    action->autorelease();
    return action;
}

float EaseSineOut::ease(float t) const {
    return ease::sineOut(t);
}

EaseSineOut* EaseSineOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner) : nullptr;
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseSineInOut(inner);
    action->autorelease();
    return action;
}

float EaseSineInOut::ease(float t) const {
    return ease::sineInOut(t);
}

EaseSineInOut* EaseSineInOut::clone() const {
    ActionInterval* inner = cloneInner();
    return inner ? create(inner) : nullptr;
}

} // namespace engine
