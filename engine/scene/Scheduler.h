#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class ActionManager;

// Runs per-frame update callbacks (ordered by priority, lower first) and interval callbacks keyed by
// (target, key), then steps the action manager. Targets are opaque identities and are not retained:
// a target unschedules itself before it dies (Node does in cleanup and in its destructor).
// Scheduling and unscheduling from inside a callback is safe: removed entries are skipped for the
// rest of the frame, new ones first run in the next frame.
class Scheduler : public Ref {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu - 1;

    Scheduler();
    ~Scheduler() override;

    // One update callback per target; scheduling again replaces the callback and priority.
    // paused = true pauses the target (all its callbacks) until resumeTarget.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);

    // Calls callback every interval seconds (0: every frame) with the time since its last call,
    // repeat + 1 times in all or forever, the first time once delay has passed. Scheduling a live
    // (target, key) again only changes its interval.
    void schedule(Callback callback, const void* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Scales every dt handed to callbacks and actions (1: real time).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    // The action manager stepped after the callbacks every frame (retained; null for none).
    void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const { return m_actionManager.get(); }

    // One frame: update callbacks, interval callbacks, then actions.
    void update(float dt);

  private:
    struct UpdateEntry {
        const void* target;
        int priority;
        Callback callback;
        bool dead = false;
    };
    struct TimerEntry {
        const void* target;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;
        float delay;
        double elapsed = 0;
        unsigned timesExecuted = 0;
        bool waitingForDelay;
        bool dead = false;
    };

    UpdateEntry* findUpdate(const void* target);
    TimerEntry* findTimer(const std::string& key, const void* target);
    const TimerEntry* findTimer(const std::string& key, const void* target) const;
    void insertUpdate(UpdateEntry entry);
    void runTimer(TimerEntry& timer, float dt);
    static bool repeatCountReached(const TimerEntry& timer);
    void compact();

    std::vector<UpdateEntry> m_updates; // sorted by priority, ties in order of scheduling
    std::vector<TimerEntry> m_timers;   // in order of scheduling
    // Entries made during update() wait here so the running loop never sees them.
    std::vector<UpdateEntry> m_pendingUpdates;
    std::vector<TimerEntry> m_pendingTimers;
    std::unordered_set<const void*> m_pausedTargets;
    bool m_updating = false;
    float m_timeScale = 1;
    RefPtr<ActionManager> m_actionManager;
};

} // namespace engine
