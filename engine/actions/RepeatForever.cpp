/*
 * Drives an inner interval action by elapsed time and restarts it whenever it is done. step()
 * forwards dt, then on completion stops the inner action, starts it on the same target and feeds
 * it the leftover time.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/base/Log.h"

namespace engine {

RepeatForever::RepeatForever(ActionInterval* inner) : m_inner(inner) {}

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    if (!inner) {
        logLine("RepeatForever", "create: null action");
        return nullptr;
    }
    auto* forever = new RepeatForever(inner);
    forever->autorelease();
    return forever;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = m_target;
    m_inner->step(dt);
    if (!m_inner->isDone() || !target) return;
    // Taken before the restart, while the elapsed time still belongs to the finished run: 1.2 s
    // into a 1 s action leaves 0.2 s.
    const float overshoot = m_inner->getElapsed() - m_inner->getDuration();
    m_inner->stop();
    m_inner->startWithTarget(target);
    // A zero-length inner action runs once a frame; a longer one starts at t = 0 and takes the
    // overshoot at once.
    if (m_inner->getDuration() <= 0) return;
    m_inner->step(0.0f);
    if (overshoot > 0) m_inner->step(overshoot);
}

RepeatForever* RepeatForever::clone() const {
    // The cast yields null both for a null copy and for one that is not an interval action.
    auto* inner = dynamic_cast<ActionInterval*>(m_inner->clone());
    return inner ? create(inner) : nullptr;
}

} // namespace engine
