#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// A page curl. Forwards, the outgoing scene is the page: it lifts from its bottom-right corner and
// rolls around a cylinder whose axis sweeps to the left, showing its shaded back and then the
// incoming scene beneath. Backwards, the incoming scene is the page and rolls back down onto the
// outgoing one. The page is a grid mesh bent on the CPU and drawn with a perspective divide.
class TransitionPageTurn : public TransitionScene {
  public:
    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionPageTurn* create(float duration, Scene* inScene, bool backwards);
    explicit TransitionPageTurn(bool backwards) : m_backwards(backwards) { setInSceneOnTop(backwards); }
    ~TransitionPageTurn() override;

    bool isBackwards() const { return m_backwards; }

  protected:
    void drawScenes(Renderer* renderer, const AffineTransform& world) override;

  private:
    bool m_backwards;
};

} // namespace engine
