#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Runs its actions one after another on the same target. Each one is started, gets update(1)
// exactly once and is stopped in order, even when one frame passes over several of them (instant
// actions between two interval actions fire at the moment the first one ends).
class Sequence : public ActionInterval {
  public:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
    // Autoreleased; null entries are skipped. Null when no action is left.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    size_t updatesPerRun() const override { return m_weight; }

    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return m_actions; }

  private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<float> m_ends; // end of each action, seconds from the start
    size_t m_current = 0;      // the action running now (== size when all have ended)
    bool m_currentStarted = false;
    size_t m_weight = 1;
};

} // namespace engine
