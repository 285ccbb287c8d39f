#pragma once

#include "engine/render/RenderTexture.h"
#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene breaks into tiles that shrink away in a diagonal front sweeping toward one
// corner, uncovering the incoming scene.
class TransitionFadeTiles : public TransitionScene {
  public:
    enum class Toward { TopRight, BottomLeft };

    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionFadeTiles* create(float duration, Scene* inScene, Toward toward);
    explicit TransitionFadeTiles(Toward toward) : m_toward(toward) { setInSceneOnTop(false); }
    ~TransitionFadeTiles() override;

    Toward getToward() const { return m_toward; }
    // How much of tile (col, row) of a cols x rows grid is left at progress t: 0 gone, 1 whole.
    static float tileScale(Toward toward, int col, int row, int cols, int rows, float t);

  protected:
    void drawScenes(Renderer* renderer, const AffineTransform& world) override;

  private:
    Toward m_toward;
    RefPtr<RenderTexture> m_outTexture;
};

} // namespace engine
