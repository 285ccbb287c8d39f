#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// One picture inside a texture: its rectangle in pixels (from the texture's top-left corner),
// whether it is stored turned by 90 degrees clockwise, and, for trimmed frames, its offset from
// the centre of the untrimmed original and that original's size.
class SpriteFrame : public Ref {
  public:
    SpriteFrame() = default;
    // Autoreleased; null without a texture. The original size defaults to the rectangle's.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels);
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                               const Point& offsetInPixels, const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture) { m_texture = texture; }
    const Rect& getRectInPixels() const { return m_rectInPixels; }
    void setRectInPixels(const Rect& rect) { m_rectInPixels = rect; }
    // The same in points.
    Rect getRect() const;
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    const Point& getOffsetInPixels() const { return m_offsetInPixels; }
    void setOffsetInPixels(const Point& offset) { m_offsetInPixels = offset; }
    Point getOffset() const;
    const Size& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& size) { m_originalSizeInPixels = size; }
    Size getOriginalSize() const;

    // A new autoreleased frame with the same values.
    SpriteFrame* clone() const;

  private:
    RefPtr<Texture2D> m_texture;
    Rect m_rectInPixels;
    bool m_rotated = false;
    Point m_offsetInPixels;
    Size m_originalSizeInPixels;
};

} // namespace engine
