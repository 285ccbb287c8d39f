/*
 * Maps the progress of one long interval onto consecutive runs of an inner action. update() first
 * closes the repetitions that have ended, starting the next after each, then moves the current one
 * to its fraction. The count of completed runs and the running flag carry over between updates, so
 * startWithTarget() must reset them first.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <string>

namespace engine {

// Lasts as long as all runs together: an inner 0.5 s played 4 times gives 2 s.
Repeat::Repeat(FiniteTimeAction* inner, unsigned times)
    : ActionInterval(inner ? inner->getDuration() * static_cast<float>(times) : 0), m_inner(inner),
      m_times(times) {}

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    if (!inner) {
        logLine("Repeat", "create: null action");
        return nullptr;
    }
    auto* repeat = new Repeat(inner, times);
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerRunning = false;
    m_skipSaid = false;
    if (m_times > 0) {
        m_inner->startWithTarget(target);
        m_innerRunning = true;
    }
}

void Repeat::stop() {
    // The flag guards against stopping an inner action that has already ended or was never
    // started.
    if (m_innerRunning) m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

size_t Repeat::updatesPerRun() const {
    // One for the repeat's own update plus the inner ones: 3 updates played 4 times weigh 13.
    return addWeights(1, multiplyWeights(m_inner->updatesPerRun(), m_times));
}

void Repeat::skipTo(unsigned completed) {
    if (!m_skipSaid) {
        logLine("Repeat", ("repetitions that begin and end within one frame are skipped: " +
                           std::to_string(completed - m_completed) + " of " + std::to_string(m_times)));
        m_skipSaid = true;
    }
    m_completed = completed;
}

void Repeat::update(float t) {
    Node* target = m_target;
    // Position in repetitions: 1.5 is halfway through the second one.
    const float position = t >= 1.0f ? static_cast<float>(m_times) : t * static_cast<float>(m_times);
    // Repetitions that have ended by now (an ease around the repeat may hand it t outside 0..1).
    unsigned ended = m_times;
    // Position is tested first because converting a negative float to unsigned is undefined; the
    // minimum keeps rounding from passing m_times.
    if (t < 1.0f) ended = position > 0 ? std::min(m_times, static_cast<unsigned>(position)) : 0;
    // Runs allowed in this step: an inner weight of 300 gives 333. Both lower bounds matter: the
    // inner one prevents division by zero, the outer one lets a run heavier than the budget still
    // play.
    const size_t played =
        std::max<size_t>(1, kMostUpdatesPerStep / std::max<size_t>(1, m_inner->updatesPerRun()));
    size_t run = 0;
    while (m_completed < ended) {
        ++m_completed;
        ++run;
        m_innerRunning = false;
        m_inner->update(1.0f);
        m_inner->stop();
        if (m_completed < m_times) {
            // Over budget: skip to the last repetition that ends in this step.
            if (run >= played && m_completed + 1 < ended) skipTo(ended - 1);
            // With 1000 runs due and 333 allowed, the count jumps from 333 to 999 and this starts
            // the last one, which the next pass finishes.
            m_inner->startWithTarget(target);
            m_innerRunning = true;
        }
    }
    if (m_completed < m_times && m_innerRunning) {
        // Position 2.25 with 2 completed gives 0.25; the clamp keeps an ease's overshoot from
        // reaching the inner action.
        m_inner->update(std::clamp(position - static_cast<float>(m_completed), 0.0f, 1.0f));
    }
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* inner = m_inner->clone();
    return inner ? create(inner, m_times) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* inner = m_inner->reverse();
    return inner ? create(inner, m_times) : nullptr;
}

} // namespace engine
