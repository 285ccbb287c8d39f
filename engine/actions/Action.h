#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager calls startWithTarget when the
// action is added, step(dt) once per frame while !isDone(), and stop() when it finishes.
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    ~Action() override;

    virtual void startWithTarget(Node* target);
    // Forgets the target; the manager calls it when the action finishes.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // dt seconds have passed since the previous step.
    virtual void step(float dt);
    // t is the progress, 0 to 1.
    virtual void update(float t);

    // An autoreleased fresh copy of the action, not started; null where a copy is not offered.
    virtual Action* clone() const { return nullptr; }

    // The node the action currently changes (not owned: the action manager keeps it alive).
    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    // The node the action was started on; it stays after wrappers redirect the target.
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setOriginalTarget(Node* target) { m_originalTarget = target; }

    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

  protected:
    Action() = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
};

} // namespace engine
