#include "engine/actions/ActionEase.h"

namespace engine {

ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner ? inner->getDuration() : 0), m_inner(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (m_inner) m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // An overshooting curve may pass exactly 1 in mid-flight; only the end hands the inner 1.
    if (m_inner) m_inner->update(t == 1.0f ? 1.0f : beforeTheEnd(ease(t)));
}

ActionInterval* ActionEase::cloneInner() const {
    return m_inner ? dynamic_cast<ActionInterval*>(m_inner->clone()) : nullptr;
}

} // namespace engine
