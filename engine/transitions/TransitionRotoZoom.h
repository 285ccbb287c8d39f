#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene spins twice while it shrinks to nothing, then the incoming one spins back while it
// grows.
class TransitionRotoZoom : public TransitionScene {
  public:
    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionRotoZoom* create(float duration, Scene* inScene);

  protected:
    void onTransitionStart() override;
    void onProgress(float t) override;
};

} // namespace engine
