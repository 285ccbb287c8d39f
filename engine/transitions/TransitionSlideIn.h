#pragma once

#include "engine/transitions/TransitionEdge.h"
#include "engine/transitions/TransitionScene.h"

namespace engine {

// The incoming scene slides in from one edge and pushes the outgoing scene out across the other.
class TransitionSlideIn : public TransitionScene {
  public:
    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionSlideIn* create(float duration, Scene* inScene, TransitionEdge from);
    explicit TransitionSlideIn(TransitionEdge from) : m_edge(from) { setInSceneOnTop(false); }
    TransitionEdge getEdge() const { return m_edge; }

  protected:
    void onProgress(float t) override;

  private:
    TransitionEdge m_edge;
};

} // namespace engine
