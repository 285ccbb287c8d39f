/*
 * Runs child actions in parallel on one clock. startWithTarget starts them together, and update
 * turns progress into elapsed seconds and then into each child's own progress. m_finished marks
 * children that need no further update or stop; both methods consult it, so a child that ended
 * early is left alone until the next start.
 */
#include "engine/actions/Spawn.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

namespace {
float longestDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    float longest = 0;
    for (const auto& a : actions)
        longest = std::max(longest, a->getDuration());
    return longest;
}
} // namespace

// m_finished can take its size from m_actions because m_actions is declared first and already
// holds the moved vector.
Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(longestDuration(actions)), m_actions(std::move(actions)), m_finished(m_actions.size()) {
    for (const auto& a : m_actions)
        m_weight = addWeights(m_weight, a->updatesPerRun());
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* a : actions) {
        if (a) kept.emplace_back(a);
    }
    if (kept.empty()) {
        logLine("Spawn", "create: no actions");
        return nullptr;
    }
    auto* spawn = new Spawn(std::move(kept));
    spawn->autorelease();
    return spawn;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(m_finished.begin(), m_finished.end(), false);
    for (auto& a : m_actions)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_finished[i]) m_actions[i]->stop();
        m_finished[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float now = t * m_duration;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* action = m_actions[i].get();
        const float d = action->getDuration();
        // With durations 1 and 2, a now of 1.5 finishes the first child and puts the second at 1.5
        // / 2 = 0.75.
        if (t >= 1.0f || now >= d) {
            // Set before the last update: if that update stops this spawn, stop skips this child
            // and marks the others, so the loop passes over them.
            m_finished[i] = true;
            action->update(1.0f);
            action->stop();
        } else {
            action->update(beforeTheEnd(d > 0 ? now / d : 1.0f));
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (const auto& a : m_actions) {
        FiniteTimeAction* c = a->clone();
        if (!c) return nullptr;
        copies.emplace_back(c);
    }
    auto* copy = new Spawn(std::move(copies));
    copy->autorelease();
    return copy;
}

} // namespace engine
