#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene splits into three columns (or rows) that slide off in alternate directions;
// then the incoming scene's columns (rows) slide back together.
class TransitionSplit : public TransitionScene {
  public:
    enum class Along { Columns, Rows };

    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionSplit* create(float duration, Scene* inScene, Along along);
    explicit TransitionSplit(Along along) : m_along(along) {}
    ~TransitionSplit() override;

    Along getAlong() const { return m_along; }

  protected:
    void drawScenes(Renderer* renderer, const AffineTransform& world) override;

  private:
    Along m_along;
};

} // namespace engine
