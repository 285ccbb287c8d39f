#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene shrinks away towards the left third while the incoming one grows from the right third.
class TransitionShrinkGrow : public TransitionScene {
  public:
    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionShrinkGrow* create(float duration, Scene* inScene);

  protected:
    void onTransitionStart() override;
    void onProgress(float t) override;
};

} // namespace engine
