/*
 * Turns a rectangle of a texture into four transformed, tinted vertices for the renderer. The
 * factories that are given a picture go through setTexture() and setTextureRect(), which settle
 * the blend function, content size and quad offset. The quad is not cached: draw() has fillQuad()
 * build it afresh from that state. Rectangles and sizes are kept in points and scaled to pixels
 * only for texture coordinates and for new frames.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>

namespace engine {

namespace {

constexpr const char* kTag = "Sprite";

float contentScale() {
    return Director::getInstance()->getContentScaleFactor();
}

Rect toPixels(const Rect& r) {
    const float s = contentScale();
    return {r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s};
}

template <class T> T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

} // namespace

Sprite::Sprite() {
    setAnchorPoint(Point(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
}

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return autoreleased(new Sprite());
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        logLine(kTag, "no texture for the sprite");
        return nullptr;
    }
    return createWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        logLine(kTag, "no texture for the sprite");
        return nullptr;
    }
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture, rect, rotated)) {
        // A refused sprite never reaches the autorelease pool, so its creation reference is given
        // up here.
        sprite->release();
        return nullptr;
    }
    return autoreleased(sprite);
}

Sprite* Sprite::create(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        logFormat(kTag, "no sprite from %s", filename.c_str());
        return nullptr;
    }
    return createWithTexture(texture);
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        logFormat(kTag, "no sprite from %s", filename.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        logLine(kTag, "no sprite frame for the sprite");
        return nullptr;
    }
    Sprite* sprite = createWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated());
    // So far the sprite has the trimmed size as its content size; this brings in the frame's
    // offset and original size.
    if (sprite) sprite->setSpriteFrame(frame);
    return sprite;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (rect.size.width < 0 || rect.size.height < 0) {
        logLine(kTag, "texture rectangle with a negative size refused");
        return false;
    }
    // Flips are cleared first, since setTextureRect() works out the offset from them.
    m_flipX = m_flipY = false;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::updateBlendFuncFromTexture() {
    m_blendFunc = (m_texture && !m_texture->hasPremultipliedAlpha()) ? BlendFunc::alphaNonPremultiplied()
                                                                     : BlendFunc::premultiplied();
}

void Sprite::setTexture(Texture2D* texture) {
    // A new texture resets the blend function, so a custom one must be set afterwards. Setting the
    // same texture again returns early and leaves it alone.
    if (m_texture.get() == texture) return;
    m_texture = texture;
    updateBlendFuncFromTexture();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    // rect.size is the upright picture's, even when it is stored turned. The content size must be
    // set before the offset, which is computed from both.
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

// Centres the trimmed quad in the content rectangle, then shifts it by the offset, mirrored on
// flipped axes. For content 100 wide, a rectangle 60 wide and offset 10, x is 10 + 20 = 30, so the
// quad spans 30 to 90; flipped, it is -10 + 20 = 10, spanning 10 to 70.
void Sprite::updateOffsetPosition() {
    Point relative = m_unflippedOffsetPositionFromCenter;
    if (m_flipX) relative.x = -relative.x;
    if (m_flipY) relative.y = -relative.y;
    const Size& content = getContentSize();
    m_offsetPosition = Point(relative.x + (content.width - m_rect.size.width) / 2,
                             relative.y + (content.height - m_rect.size.height) / 2);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored before setTextureRect(), which reads it to place the quad.
    m_unflippedOffsetPositionFromCenter = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Frames store pixels, so the point values are scaled back. The offset is the unflipped one and
// the flips are not recorded, so a sprite made from the frame starts unflipped.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!m_texture) return nullptr;
    const float s = contentScale();
    const Size& content = getContentSize();
    return SpriteFrame::create(m_texture.get(), toPixels(m_rect), m_rectRotated,
                               m_unflippedOffsetPositionFromCenter * s,
                               Size(content.width * s, content.height * s));
}

// Rotation, offset and original size are not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    const Rect r = frame->getRect();
    return frame->getTexture() == m_texture.get() && r == m_rect;
}

void Sprite::setFlipX(bool flip) {
    if (m_flipX == flip) return;
    m_flipX = flip;
    updateOffsetPosition();
}

void Sprite::setFlipY(bool flip) {
    if (m_flipY == flip) return;
    m_flipY = flip;
    updateOffsetPosition();
}

void Sprite::computeTexCoords(float uv[8]) const {
    // Corner order: bottom-left, bottom-right, top-left, top-right; (u, v) each; v = 0 is the top
    // row of the picture.
    const Rect px = toPixels(m_rect);
    const float pw = float(m_texture->getPixelsWide()), ph = float(m_texture->getPixelsHigh());
    // The corners as the GL texture has them (a picture in an atlas lies somewhere inside it).
    auto mapped = [this](float& left, float& right, float& top, float& bottom) {
        m_texture->glTexCoord(left, top, left, top);
        m_texture->glTexCoord(right, bottom, right, bottom);
    };
    // Stored turned clockwise, the picture has its left edge along the top and its top edge on the
    // right, so width and height trade places. A 60 x 40 picture at pixel (10, 20) fills x 10 to
    // 50 and y 20 to 80, and its bottom-left corner is at (10, 20). Flipping X therefore swaps top
    // and bottom.
    if (m_rectRotated) {
        float left = px.origin.x / pw, right = (px.origin.x + px.size.height) / pw;
        float top = px.origin.y / ph, bottom = (px.origin.y + px.size.width) / ph;
        mapped(left, right, top, bottom);
        if (m_flipX) std::swap(top, bottom);
        if (m_flipY) std::swap(left, right);
        const float r[8] = {left, top, left, bottom, right, top, right, bottom};
        std::copy(r, r + 8, uv);
    } else {
        float left = px.origin.x / pw, right = (px.origin.x + px.size.width) / pw;
        float top = px.origin.y / ph, bottom = (px.origin.y + px.size.height) / ph;
        mapped(left, right, top, bottom);
        if (m_flipX) std::swap(left, right);
        if (m_flipY) std::swap(top, bottom);
        const float r[8] = {left, bottom, right, bottom, left, top, right, top};
        std::copy(r, r + 8, uv);
    }
}

void Sprite::fillQuad(V2F_C4B_T2F quad[4], const AffineTransform& nodeToWorld) const {
    const float x1 = m_offsetPosition.x, y1 = m_offsetPosition.y;
    const float x2 = x1 + m_rect.size.width, y2 = y1 + m_rect.size.height;
    // Same corner order as computeTexCoords(), because the loop below pairs them by index.
    const Point corners[4] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
    float uv[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (m_texture) computeTexCoords(uv);

    const Color3B color = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    Color4B c(color.r, color.g, color.b, opacity);
    // Premultiplied texels need the tint multiplied by opacity as well, or a faded sprite would
    // look too bright: red 200 at opacity 128 becomes 200 * 128 / 255 = 100. Alpha itself stays
    // 128.
    if (m_texture && m_texture->hasPremultipliedAlpha()) {
        c.r = uint8_t(unsigned(c.r) * opacity / 255);
        c.g = uint8_t(unsigned(c.g) * opacity / 255);
        c.b = uint8_t(unsigned(c.b) * opacity / 255);
    }
    for (int i = 0; i < 4; ++i) {
        const Point p = nodeToWorld.apply(corners[i]);
        quad[i].x = p.x;
        quad[i].y = p.y;
        quad[i].color = c;
        quad[i].u = uv[i * 2];
        quad[i].v = uv[i * 2 + 1];
    }
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || !m_texture->getName()) return;
    V2F_C4B_T2F quad[4];
    fillQuad(quad, nodeToWorld);
    renderer->addQuad(m_texture.get(), m_blendFunc, quad);
}

} // namespace engine
