#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Runs its actions at the same time on the same target; lasts as long as the longest. Each one
// gets update(1) exactly once, at its own end.
class Spawn : public ActionInterval {
  public:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
    // Autoreleased; null entries are skipped. Null when no action is left.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    size_t updatesPerRun() const override { return m_weight; }

  private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
    size_t m_weight = 1;
};

} // namespace engine
