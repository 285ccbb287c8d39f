/*
 * Keeps two lists of callbacks, per-frame and timed, and walks both once a frame before stepping
 * the action manager. During those walks the lists must not change shape, so removal only marks an
 * entry dead and additions wait in pending lists; compact() then erases the dead and merges the
 * newcomers. Outside update() the same calls change the lists at once. Both walks consult one set
 * of paused targets, so a pause covers a target's update callback and its timers alike.
 */
#include "engine/scene/Scheduler.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

namespace {
constexpr const char* kTag = "Scheduler";

// remove_if keeps the survivors in order, which the priority sorting of m_updates depends on.
// Erasing destroys callbacks, so this must not run while one of them is executing.
template <class Entry> void dropDead(std::vector<Entry>& entries) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.dead; }),
                  entries.end());
}
} // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::setActionManager(ActionManager* manager) {
    m_actionManager = manager;
}

// --- update callbacks ---------------------------------------------------------------------------

Scheduler::UpdateEntry* Scheduler::findUpdate(const void* target) {
    // Both lists count, because an entry scheduled during the running frame is still pending.
    // Skipping the dead leaves at most one live entry per target.
    for (auto* list : {&m_updates, &m_pendingUpdates}) {
        for (auto& e : *list) {
            if (!e.dead && e.target == target) return &e;
        }
    }
    return nullptr;
}

void Scheduler::insertUpdate(UpdateEntry entry) {
    // After every entry of the same priority: ties run in the order they were scheduled.
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), entry.priority,
                               [](int priority, const UpdateEntry& e) { return priority < e.priority; });
    m_updates.insert(at, std::move(entry));
}

// A replaced entry goes behind the others of its priority, as if new. During update() the
// replacement waits for the next frame, and the old entry no longer runs even if its turn had not
// come.
void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    if (!target || !callback) {
        logLine(kTag, "scheduleUpdate: null target or callback ignored");
        return;
    }
    // The old callback may be the one running now: retire it rather than overwrite it.
    if (UpdateEntry* old = findUpdate(target)) old->dead = true;
    // Passing false does not resume a target that is already paused.
    if (paused) m_pausedTargets.insert(target);
    UpdateEntry entry{target, priority, std::move(callback), false};
    if (m_updating) {
        m_pendingUpdates.push_back(std::move(entry));
    } else {
        dropDead(m_updates);
        insertUpdate(std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (UpdateEntry* e = findUpdate(target)) e->dead = true;
    if (!m_updating) dropDead(m_updates);
}

// --- interval callbacks -------------------------------------------------------------------------

Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const void* target) {
    for (auto* list : {&m_timers, &m_pendingTimers}) {
        for (auto& e : *list) {
            if (!e.dead && e.target == target && e.key == key) return &e;
        }
    }
    return nullptr;
}

const Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

void Scheduler::schedule(Callback callback, const void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!target || !callback) {
        logLine(kTag, "schedule: null target or callback ignored");
        return;
    }
    if (interval < 0) interval = 0;
    if (paused) m_pausedTargets.insert(target);
    // A live timer keeps its callback, repeat count, delay and elapsed time. Past its delay and
    // with 0.6 s gathered, cutting the interval from 1 to 0.5 makes it due at the next update.
    if (TimerEntry* existing = findTimer(key, target)) {
        existing->interval = interval;
        return;
    }
    TimerEntry entry{target, key, std::move(callback), interval, repeat, delay, 0.0, 0u, delay > 0, false};
    if (m_updating) {
        m_pendingTimers.push_back(std::move(entry));
    } else {
        m_timers.push_back(std::move(entry));
    }
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (TimerEntry* e = findTimer(key, target)) e->dead = true;
    if (!m_updating) dropDead(m_timers);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&m_updates, &m_pendingUpdates}) {
        for (auto& e : *list) {
            if (e.target == target) e.dead = true;
        }
    }
    for (auto* list : {&m_timers, &m_pendingTimers}) {
        for (auto& e : *list) {
            if (e.target == target) e.dead = true;
        }
    }
    // Forgetting the pause too keeps a later object at the same address from starting out paused.
    m_pausedTargets.erase(target);
    if (!m_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& e : m_updates)
        e.dead = true;
    for (auto& e : m_pendingUpdates)
        e.dead = true;
    for (auto& e : m_timers)
        e.dead = true;
    for (auto& e : m_pendingTimers)
        e.dead = true;
    m_pausedTargets.clear();
    if (!m_updating) compact();
}

// --- pausing ------------------------------------------------------------------------------------

void Scheduler::pauseTarget(const void* target) {
    if (target) m_pausedTargets.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
    m_pausedTargets.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return m_pausedTargets.count(target) != 0;
}

// --- the frame ----------------------------------------------------------------------------------

void Scheduler::runTimer(TimerEntry& timer, float dt) {
    timer.elapsed += dt;
    if (timer.waitingForDelay) {
        if (timer.elapsed < timer.delay) return;
        float sinceScheduled = static_cast<float>(timer.elapsed);
        // What exceeds the delay counts towards the first interval: a delay of 1 reached at 1.25
        // passes 1.25 to the callback and leaves 0.25.
        timer.elapsed -= timer.delay;
        timer.waitingForDelay = false;
        ++timer.timesExecuted;
        timer.callback(sinceScheduled);
    } else {
        if (timer.elapsed < timer.interval) return;
        // With an interval of 0.5, reaching 0.75 leaves 0.25. Reaching 1.75 would leave 1.25,
        // which is capped at 0.5: the timer is due again next frame, but the rest of the backlog
        // is dropped.
        float sinceLast = static_cast<float>(timer.elapsed);
        // Keep the remainder so the average rate matches the interval; at most one call a frame.
        timer.elapsed =
            timer.interval > 0 ? std::min(timer.elapsed - timer.interval, double(timer.interval)) : 0;
        ++timer.timesExecuted;
        timer.callback(sinceLast);
    }
    if (repeatCountReached(timer)) timer.dead = true;
}

// repeat counts the calls after the first, hence the strict comparison: with repeat 2, the third
// call makes 3 > 2 and ends the timer.
bool Scheduler::repeatCountReached(const TimerEntry& timer) {
    return timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat;
}

void Scheduler::update(float dt) {
    // A callback may drop the last outside reference to this scheduler.
    RefPtr<Scheduler> self(this);
    dt *= m_timeScale;
    m_updating = true;
    // Entries never move during the walk (new ones wait in the pending lists), so indexes and
    // references stay valid while callbacks (un)schedule.
    for (size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry& e = m_updates[i];
        // Checked right before the call, so unscheduling or pausing a later target takes effect in
        // this same frame.
        if (e.dead || m_pausedTargets.count(e.target)) continue;
        e.callback(dt);
    }
    for (size_t i = 0; i < m_timers.size(); ++i) {
        TimerEntry& t = m_timers[i];
        // A paused timer is not advanced, so it gathers no time and goes on from where it stopped.
        if (t.dead || m_pausedTargets.count(t.target)) continue;
        runTimer(t, dt);
    }
    m_updating = false;
    compact();
    if (m_actionManager) {
        RefPtr<ActionManager> manager = m_actionManager;
        manager->update(dt);
    }
}

void Scheduler::compact() {
    dropDead(m_updates);
    dropDead(m_timers);
    // Pending entries can already be dead, when they were unscheduled in the frame that made them.
    // Updates are sorted in by priority; timers join the end.
    std::vector<UpdateEntry> pendingUpdates;
    pendingUpdates.swap(m_pendingUpdates);
    for (auto& e : pendingUpdates) {
        if (!e.dead) insertUpdate(std::move(e));
    }
    std::vector<TimerEntry> pendingTimers;
    pendingTimers.swap(m_pendingTimers);
    for (auto& e : pendingTimers) {
        if (!e.dead) m_timers.push_back(std::move(e));
    }
}

} // namespace engine
