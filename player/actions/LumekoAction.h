#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Action;
class FiniteTimeAction;
} // namespace engine

class ActionProperties;
class LumekoObject;

// One firing of an action record: the engine action that performs it on its target, wrapped for
// repetition and followed by the end callback, which cleans up after the kind, sets the target's
// next state and lets the target fire its state-change actions. The call-function that carries
// the end callback holds this object, so it lives as long as its engine action.
//
// The action holds its target and its owner (the object that fired it) until its end callback has
// run: a callback earlier in the same step may take them off the page or leave the book, and the
// end callback must still find live objects. An action stopped on the way (the page was left, the
// book closed, a start policy restarted the target) runs no end callback: whoever stopped it did
// the clean-up, and the records it would read may be gone with the book. GL thread only.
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
    LumekoObject* getTargetObject() const { return m_targetObject.get(); }
    void setTargetObject(LumekoObject* target) { m_targetObject = target; }
    int getNextState() const { return m_nextState; }
    void setNextState(int state) { m_nextState = state; }
    // The object that fired the action (the trace's owner).
    LumekoObject* getOwner() const { return m_owner.get(); }
    void setOwner(LumekoObject* owner);
    int getSpawnerTag() const { return m_spawnerTag; }
    // The finished action; it belongs to the frame's pool until run() hands it to the target.
    engine::Action* getAction() const { return m_action; }

    // What the call-function at the end of the action calls; the argument is unused.
    void actionDidFinish(float unused);

  private:
    // True while the engine action still runs on its node, i.e. it was not stopped on the way.
    bool reachedItsEnd() const;
    // The end-of-action rules: clean-up after the kind, visibility, running flag, depth, state.
    void finish();
    void cleanUpAfterKind();
    void changeState();
    void reevaluateDragAreas();

    ActionProperties* m_properties = nullptr;
    // Held until the end callback has run (or the engine action is let go of).
    engine::RefPtr<LumekoObject> m_targetObject;
    engine::RefPtr<LumekoObject> m_owner;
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
