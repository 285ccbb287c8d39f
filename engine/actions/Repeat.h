#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs the inner action `times` times in a row. Each repetition is started afresh, gets update(1)
// once and is stopped, so actions that keep state across restarts see every repetition.
//
// Repetitions that begin and end within one step (all of them when the inner action lasts no time)
// show nothing between two frames, yet each costs the inner action's whole run. Past a budget of
// kMostUpdatesPerStep updates in one step, the repetitions that would still begin and end in it are
// skipped (never started) up to the last of them, which is played; so a step does bounded work, and
// the repeat still ends when its time is up and hands its end to what follows. Inner actions of a
// few updates (a turn, a move, a frame animation) fit the budget at any count and are never
// skipped; only long sequences (a waddle or blink of thousands of cycles) are.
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
    size_t updatesPerRun() const override;

    static constexpr size_t kMostUpdatesPerStep = 100000;

  private:
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times;
    unsigned m_completed = 0;
    bool m_innerRunning = false;
    // Skipping is said once per run, not once per frame.
    bool m_skipSaid = false;

    void skipTo(unsigned completed);
};

} // namespace engine
