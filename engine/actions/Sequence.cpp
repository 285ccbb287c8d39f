/*
 * Plays child actions back to back by mapping the sequence's progress onto one child at a time.
 * The constructor stores the time at which each child ends; update walks these times from
 * m_current, finishing children that are over and feeding the running one its local progress.
 * m_currentStarted tells whether the current child has been started and so still needs a stop.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

namespace {
float totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    float total = 0;
    for (const auto& a : actions)
        total += a->getDuration();
    return total;
}
} // namespace

// Expects no null entries; create drops them. The base is initialized before m_actions, so the
// durations are summed before the vector is moved away.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(totalDuration(actions)), m_actions(std::move(actions)) {
    float end = 0;
    for (const auto& a : m_actions) {
        end += a->getDuration();
        m_ends.push_back(end);
        m_weight = addWeights(m_weight, a->updatesPerRun());
    }
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* a : actions) {
        if (a) kept.emplace_back(a);
    }
    if (kept.empty()) {
        logLine("Sequence", "create: no actions");
        return nullptr;
    }
    auto* sequence = new Sequence(std::move(kept));
    sequence->autorelease();
    return sequence;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    // Children start lazily in update, so a ScaleTo that follows another action reads the scale
    // that action left.
    m_currentStarted = false;
}

void Sequence::stop() {
    // Children already passed were stopped by update.
    if (m_currentStarted && m_current < m_actions.size()) m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = m_target;
    const float now = t * m_duration;
    while (m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (!m_currentStarted) {
            action->startWithTarget(target);
            m_currentStarted = true;
        }
        const float begin = m_current == 0 ? 0.0f : m_ends[m_current - 1];
        // With durations 1, 0 and 2 the ends are 1, 1 and 3. When now is 1.5, the first two finish
        // in this call and the third has a local progress of (1.5 - 1) / 2 = 0.25.
        if (t >= 1.0f || now >= m_ends[m_current]) {
            // Advance first: a callback inside may stop or restart this sequence.
            ++m_current;
            m_currentStarted = false;
            action->update(1.0f);
            action->stop();
            continue;
        }
        const float length = m_ends[m_current] - begin;
        action->update(beforeTheEnd(length > 0 ? std::clamp((now - begin) / length, 0.0f, 1.0f) : 1.0f));
        break;
    }
}

Sequence* Sequence::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (const auto& a : m_actions) {
        FiniteTimeAction* c = a->clone();
        if (!c) return nullptr;
        copies.emplace_back(c);
    }
    auto* copy = new Sequence(std::move(copies));
    copy->autorelease();
    return copy;
}

Sequence* Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One child without a reverse, such as a ScaleBy with factor 0, makes the whole result
        // null.
        if (!r) return nullptr;
        reversed.emplace_back(r);
    }
    auto* copy = new Sequence(std::move(reversed));
    copy->autorelease();
    return copy;
}

} // namespace engine
