#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene shrinks to half and jumps away to the left; the incoming one jumps in from the right at
// half size and grows to full size.
class TransitionJumpZoom : public TransitionScene {
  public:
    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionJumpZoom* create(float duration, Scene* inScene);

  protected:
    void onTransitionStart() override;
    void onProgress(float t) override;
};

} // namespace engine
