#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// A radial wipe: a hand sweeping from twelve o'clock around the centre takes the outgoing scene
// away and uncovers the incoming one beneath.
class TransitionRadial : public TransitionScene {
  public:
    enum class Sweep { Clockwise, CounterClockwise };

    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionRadial* create(float duration, Scene* inScene, Sweep sweep);
    explicit TransitionRadial(Sweep sweep) : m_sweep(sweep) { setInSceneOnTop(false); }
    ~TransitionRadial() override;

    Sweep getSweep() const { return m_sweep; }

  protected:
    void drawScenes(Renderer* renderer, const AffineTransform& world) override;

  private:
    Sweep m_sweep;
};

} // namespace engine
