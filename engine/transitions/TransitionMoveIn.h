#pragma once

#include "engine/transitions/TransitionEdge.h"
#include "engine/transitions/TransitionScene.h"

namespace engine {

// The incoming scene moves in from one edge over the outgoing scene, which stays put.
class TransitionMoveIn : public TransitionScene {
  public:
    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionMoveIn* create(float duration, Scene* inScene, TransitionEdge from);
    explicit TransitionMoveIn(TransitionEdge from) : m_edge(from) {}
    TransitionEdge getEdge() const { return m_edge; }

  protected:
    void onProgress(float t) override;

  private:
    TransitionEdge m_edge;
};

} // namespace engine
