/*
 * Keeps a picture's geometry in pixels and divides it by the director's content scale factor
 * whenever points are asked for. Nothing converted is stored, so a changed factor shows in the
 * next call.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
float contentScale() {
    return Director::getInstance()->getContentScaleFactor();
}
} // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels) {
    return create(texture, rectInPixels, false, Point(), rectInPixels.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Point& offsetInPixels, const Size& originalSizeInPixels) {
    if (!texture) {
        logLine("SpriteFrame", "no texture for the frame");
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    frame->m_rectInPixels = rectInPixels;
    frame->m_rotated = rotated;
    frame->m_offsetInPixels = offsetInPixels;
    frame->m_originalSizeInPixels = originalSizeInPixels;
    frame->autorelease();
    return frame;
}

// With a factor of 2, a 128 x 64 pixel rectangle at (32, 0) becomes 64 x 32 points at (16, 0).
Rect SpriteFrame::getRect() const {
    const float s = contentScale();
    return {m_rectInPixels.origin.x / s, m_rectInPixels.origin.y / s, m_rectInPixels.size.width / s,
            m_rectInPixels.size.height / s};
}

Point SpriteFrame::getOffset() const {
    return m_offsetInPixels * (1.0f / contentScale());
}

Size SpriteFrame::getOriginalSize() const {
    const float s = contentScale();
    return {m_originalSizeInPixels.width / s, m_originalSizeInPixels.height / s};
}

SpriteFrame* SpriteFrame::clone() const {
    // Passing the raw pixel values avoids a round trip through points. Without a texture, create()
    // logs and this returns null.
    return create(m_texture.get(), m_rectInPixels, m_rotated, m_offsetInPixels, m_originalSizeInPixels);
}

} // namespace engine
