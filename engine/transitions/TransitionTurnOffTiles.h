#pragma once

#include "engine/transitions/TransitionScene.h"

#include <vector>

namespace engine {

// The outgoing scene's tiles switch off one by one in a shuffled order, uncovering the incoming
// scene. The order comes from a fixed seed, so every run looks the same.
class TransitionTurnOffTiles : public TransitionScene {
  public:
    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionTurnOffTiles* create(float duration, Scene* inScene);
    TransitionTurnOffTiles() { setInSceneOnTop(false); }
    ~TransitionTurnOffTiles() override;

  protected:
    void onTransitionStart() override;
    void drawScenes(Renderer* renderer, const AffineTransform& world) override;

  private:
    // Tile indices in switching-off order.
    std::vector<int> m_order;
};

} // namespace engine
