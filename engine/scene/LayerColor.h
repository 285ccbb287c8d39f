#pragma once

#include "engine/render/BlendFunc.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour and opacity (window-sized unless a size is given).
class LayerColor : public Layer {
  public:
    LayerColor();
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // false: the layer keeps its place, size, actions and children but paints no colour of its own
    // (a zone that only the code looks at).
    void setPainted(bool painted) { m_painted = painted; }
    bool isPainted() const { return m_painted; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

  private:
    BlendFunc m_blendFunc = BlendFunc::alphaNonPremultiplied();
    bool m_painted = true;
};

} // namespace engine
