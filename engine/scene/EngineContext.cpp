/*
 * Holds the current scheduler and action manager in one static pair and makes a missing one on
 * first request. Only install() fills the slots; it links the two when the scheduler has no action
 * manager yet, so a pair joined beforehand stays as it was.
 */
#include "engine/scene/EngineContext.h"

#include "engine/actions/ActionManager.h"
#include "engine/scene/Scheduler.h"

namespace engine {

EngineContext::Slots& EngineContext::slots() {
    static Slots s;
    return s;
}

Scheduler* EngineContext::scheduler() {
    Slots& s = slots();
    // The other slot is passed back in, as null would replace it with a fresh object.
    if (!s.scheduler) install(nullptr, s.actionManager.get());
    return s.scheduler.get();
}

ActionManager* EngineContext::actionManager() {
    Slots& s = slots();
    if (!s.actionManager) install(s.scheduler.get(), nullptr);
    return s.actionManager.get();
}

void EngineContext::install(Scheduler* scheduler, ActionManager* actionManager) {
    Slots& s = slots();
    s.scheduler = scheduler ? RefPtr<Scheduler>(scheduler) : makeRef<Scheduler>();
    s.actionManager = actionManager ? RefPtr<ActionManager>(actionManager) : makeRef<ActionManager>();
    if (!s.scheduler->getActionManager()) s.scheduler->setActionManager(s.actionManager.get());
}

void EngineContext::reset() {
    install(nullptr, nullptr);
}

} // namespace engine
