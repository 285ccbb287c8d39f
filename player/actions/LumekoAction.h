#pragma once

#include "engine/base/Ref.h"

namespace engine {
class Action;
class FiniteTimeAction;
} // namespace engine

class ActionProperties;
class LumekoObject;

// One firing of an action record: the engine action that performs it on its target, wrapped for
// repetition and followed by the end callback, which cleans up after the kind, sets the target's
// next state and lets the target fire its state-change actions. The call-function that carries
// the end callback holds this object, so it lives as long as its engine action. GL thread only.
class LumekoAction : public engine::Ref {
  public:
    explicit LumekoAction(ActionProperties* properties);
    ~LumekoAction() override;

    // Autoreleased.
    static LumekoAction* create(ActionProperties* properties);

    // repeat -1: forever, without an end callback; 1: once; n: n times, then the end callback.
    void setAction(engine::FiniteTimeAction* action, int repeat);
    // Starts the action on the target, unless the record runs already and may not run twice.
    void run();

    ActionProperties* getProperties() const { return m_properties; }
    LumekoObject* getTargetObject() const { return m_targetObject; }
    void setTargetObject(LumekoObject* target) { m_targetObject = target; }
    int getNextState() const { return m_nextState; }
    void setNextState(int state) { m_nextState = state; }
    int getSpawnerTag() const { return m_spawnerTag; }
    void setSpawnerTag(int tag) { m_spawnerTag = tag; }
    // The finished action; it belongs to the frame's pool until run() hands it to the target.
    engine::Action* getAction() const { return m_action; }

    // What the call-function at the end of the action calls; the argument is unused.
    void actionDidFinish(float unused);

  private:
    void cleanUpAfterKind();
    void changeState();
    void reevaluateDragAreas();

    ActionProperties* m_properties = nullptr;
    LumekoObject* m_targetObject = nullptr;
    int m_nextState = 0;
    int m_spawnerTag = 0;
    // Not owned: the end callback at its end holds this object, so owning it would keep both alive
    // for ever. It lives in the frame's pool until run() gives it to the target's node.
    engine::Action* m_action = nullptr;
};

// The "action" and "state" events of the trace, so an author can follow a chain of actions.
namespace actiontrace {
void built(const LumekoObject* spawner, int targetTag, int type);
// An action the book's data keeps from running (no target, a start policy, nothing to build).
void refused(const LumekoObject* spawner, int targetTag, int type, const char* reason);
// An action that did its part while being built and leaves nothing to run, as a page turn does:
// no fault of the book.
void cancelled(const LumekoObject* spawner, int targetTag, int type, const char* reason);
void phase(const char* phase, int spawnerTag, int targetTag, int type);
// The end of an action, with the position, rotation, scale and opacity it left the target at.
void ended(int spawnerTag, const LumekoObject* target, int type);
void stateChanged(int tag, int from, int to);
} // namespace actiontrace
