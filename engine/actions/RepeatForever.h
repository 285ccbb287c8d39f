#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs the inner interval action again and again; never done. The time left over when one
// repetition ends carries into the next, so the rhythm does not drift.
class RepeatForever : public Action {
  public:
    explicit RepeatForever(ActionInterval* inner);
    // Autoreleased; null for a null inner action.
    static RepeatForever* create(ActionInterval* inner);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;

    ActionInterval* getInnerAction() const { return m_inner.get(); }

  private:
    RefPtr<ActionInterval> m_inner;
};

} // namespace engine
