#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene fades out to a colour (black unless given) over the first half of the
// duration, then the incoming scene fades in from it over the second half.
class TransitionFade : public TransitionScene {
  public:
    // Autoreleased; null when the transition cannot start (see initWithDuration).
    static TransitionFade* create(float duration, Scene* inScene);
    static TransitionFade* create(float duration, Scene* inScene, const Color3B& color);
    ~TransitionFade() override;

    bool initWithDuration(float duration, Scene* inScene) override;

  protected:
    void onProgress(float t) override;
    void drawScenes(Renderer* renderer, const AffineTransform& world) override;

  private:
    Color3B m_color;
    RefPtr<LayerColor> m_veil;
    float m_t = 0;
};

} // namespace engine
