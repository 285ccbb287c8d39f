/*
 * Fills a node's rectangle with one colour. The node's colour and opacity, after any cascade from
 * its parents, become a single quad whose corners pass through the world transform at draw time. A
 * new layer is black with opacity 0, so under the default blending it stays invisible until given
 * an opacity.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"

namespace engine {

LayerColor::LayerColor() {
    setColor(Color3B(0, 0, 0));
    setOpacity(0);
}

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* layer = create();
    layer->setColor(Color3B(color.r, color.g, color.b));
    layer->setOpacity(color.a);
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = create(color);
    layer->setContentSize(Size(width, height));
    return layer;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}
void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}
void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    const Color3B color = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    // Opacity 0 is skipped only for the default blending, where such a quad leaves the picture
    // unchanged; another blend function may still alter pixels at alpha 0.
    if (!m_painted || (opacity == 0 && m_blendFunc == BlendFunc::alphaNonPremultiplied())) return;
    const Point corners[4] = {nodeToWorld.apply(Point(0, 0)), nodeToWorld.apply(Point(size.width, 0)),
                              nodeToWorld.apply(Point(0, size.height)),
                              nodeToWorld.apply(Point(size.width, size.height))};
    const Color4B c(color.r, color.g, color.b, opacity);
    const Color4B colors[4] = {c, c, c, c};
    renderer->addColorQuad(m_blendFunc, corners, colors);
}

} // namespace engine
