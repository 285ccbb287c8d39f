#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

#include <string>

namespace engine {

// A textured quad: a rectangle of a texture (possibly stored turned, possibly trimmed), flipped on
// either axis, tinted by its colour and opacity, blended by its blend function. Its content size
// is the untrimmed size of the picture, so anchors and positions ignore trimming.
class Sprite : public Node {
  public:
    Sprite();
    ~Sprite() override;

    // Autoreleased; null when the picture cannot be found or decoded (logs why).
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    // rect in points from the texture's top-left corner.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    // A null texture gives an empty sprite; false only for a bad rectangle.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    // Keeps the rectangle; a null texture makes the sprite draw nothing.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }

    // Points. The content size becomes the rectangle's size (or untrimmedSize).
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    // Where the trimmed quad sits inside the content rectangle.
    const Point& getOffsetPosition() const { return m_offsetPosition; }

    // Shows the frame: its texture, rectangle, rotation, offset and original size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // A new autoreleased frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // The four corners as drawn (node space, colour applied), in the renderer's corner order.
    void fillQuad(V2F_C4B_T2F quad[4], const AffineTransform& nodeToWorld) const;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

  protected:
    void updateBlendFuncFromTexture();

  private:
    void updateOffsetPosition();
    void computeTexCoords(float uv[8]) const;

    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rectRotated = false;
    Point m_unflippedOffsetPositionFromCenter;
    Point m_offsetPosition;
    bool m_flipX = false;
    bool m_flipY = false;
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
};

} // namespace engine
