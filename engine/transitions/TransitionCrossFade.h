#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene fades out over the incoming one. The outgoing scene is captured into a render
// texture every frame, so fading does not show its overlapping parts through each other.
class TransitionCrossFade : public TransitionScene {
  public:
    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionCrossFade* create(float duration, Scene* inScene);
    ~TransitionCrossFade() override;

  protected:
    void drawScenes(Renderer* renderer, const AffineTransform& world) override;
};

} // namespace engine
