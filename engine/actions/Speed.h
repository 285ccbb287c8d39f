#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs the inner action with its clock multiplied by speed (2: twice as fast). Done when the
// inner action is.
class Speed : public Action {
  public:
    Speed(ActionInterval* inner, float speed);
    // Autoreleased; null for a null inner action.
    static Speed* create(ActionInterval* inner, float speed);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return m_inner->isDone(); }
    Speed* clone() const override;

    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    ActionInterval* getInnerAction() const { return m_inner.get(); }

  private:
    RefPtr<ActionInterval> m_inner;
    float m_speed;
};

} // namespace engine
