#pragma once

#include "engine/render/RenderTexture.h"
#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene's rows of tiles flatten away one after another, the front moving up or down,
// uncovering the incoming scene.
class TransitionFadeRows : public TransitionScene {
  public:
    enum class Toward { Up, Down };

    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionFadeRows* create(float duration, Scene* inScene, Toward toward);
    explicit TransitionFadeRows(Toward toward) : m_toward(toward) { setInSceneOnTop(false); }
    ~TransitionFadeRows() override;

    Toward getToward() const { return m_toward; }
    // Height left of row `row` of `rows` at progress t: 0 gone, 1 whole.
    static float rowScale(Toward toward, int row, int rows, float t);

  protected:
    void drawScenes(Renderer* renderer, const AffineTransform& world) override;

  private:
    Toward m_toward;
    RefPtr<RenderTexture> m_outTexture;
};

} // namespace engine
