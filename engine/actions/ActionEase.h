#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an inner interval action with its progress bent by a curve: update(t) hands the inner
// action curve(t). Every curve maps 0 to 0 and 1 to 1, so the inner action ends exactly where it
// would without the ease; in between elastic and back curves overshoot, and the inner action gets
// exactly 1 only on the last update, however the curve passes through 1 before.
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return m_inner.get(); }
    size_t updatesPerRun() const override { return m_inner ? addWeights(1, m_inner->updatesPerRun()) : 1; }
    // The curve itself: progress t (0..1) to eased progress.
    virtual float ease(float t) const = 0;

  protected:
    explicit ActionEase(ActionInterval* inner);
    // Inner action cloned for a clone of the ease; null when the inner action offers no copy.
    ActionInterval* cloneInner() const;

    RefPtr<ActionInterval> m_inner;
};

} // namespace engine
