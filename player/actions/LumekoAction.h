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
    engine::Action* getAction() const { return m_action.get(); }

    // What the call-function at the end of the action calls; the argument is unused.
    void actionDidFinish(float unused);

  private:
    void cleanUpAfterKind();
    void changeState();
    void reevaluateDragAreas();

    ActionProperties* m_properties = nullptr;
    LumekoObject* m_targetObject = nullptr;
    int m_nextState = 0;
    // Held until run() hands the action to the target; the end callback holds this object, so
    // holding the action afterwards would keep both alive for ever.
    engine::RefPtr<engine::Action> m_action;
    engine::Action* m_runningAction = nullptr;
};
