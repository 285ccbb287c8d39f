#pragma once

#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class Scheduler;

// The scheduler and action manager that new nodes attach to. The director owns the pair it ticks
// and installs it here; until then (and in tests that want a clean slate) a default pair exists.
// The scheduler steps the action manager after its own callbacks each frame.
class EngineContext {
  public:
    static Scheduler* scheduler();
    static ActionManager* actionManager();
    // Installs a pair (retained); null arguments restore a fresh default for that slot. Nodes made
    // earlier keep the pair they were made with.
    static void install(Scheduler* scheduler, ActionManager* actionManager);
    // A fresh default pair, for tests.
    static void reset();

  private:
    struct Slots {
        RefPtr<Scheduler> scheduler;
        RefPtr<ActionManager> actionManager;
    };
    static Slots& slots();
};

} // namespace engine
