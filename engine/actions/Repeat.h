#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs the inner action `times` times in a row. Each repetition is started afresh, gets update(1)
// once and is stopped, so actions that keep state across restarts see every repetition.
class Repeat : public ActionInterval {
  public:
    Repeat(FiniteTimeAction* inner, unsigned times);
    // Autoreleased; null for a null inner action.
    static Repeat* create(FiniteTimeAction* inner, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }
    unsigned getTimes() const { return m_times; }

  private:
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times;
    unsigned m_completed = 0;
    bool m_innerRunning = false;
};

} // namespace engine
