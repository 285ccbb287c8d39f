#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

#include <GLES2/gl2.h>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// An off-screen drawing target: a GL frame buffer whose colour attachment is a texture, shown on
// screen by a sprite child (centred on the node, flipped on y because GL stores the picture
// bottom-up). Between begin() and end() everything drawn lands in the texture; world point (0, 0)
// is the texture's bottom-left corner and one point is one content-scaled pixel.
//
// The pixels survive the loss of the GL context: handleComeToBackground() hands a copy to the
// texture reload registry (the one copy kept), handleComeToForeground() re-creates the frame
// buffer once the textures are back, with the filtering the owner chose. Both are wired to the
// "event_come_to_background" and "event_come_to_foreground" notifications.
class RenderTexture : public Node {
  public:
    enum class ImageFormat { JPEG = 0, PNG = 1 };

    RenderTexture();
    ~RenderTexture() override;

    // Autoreleased; null when the texture or frame buffer cannot be made (logs why).
    // depthStencilFormat 0 makes a colour-only target; else a render buffer of that format
    // (GL_DEPTH_COMPONENT16, GL_STENCIL_INDEX8, GL_DEPTH24_STENCIL8_OES) is attached as well.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 GLenum depthStencilFormat = 0);
    bool initWithWidthAndHeight(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                GLenum depthStencilFormat = 0);

    // Redirects drawing into the texture (flushes what was collected for the screen first).
    void begin();
    // Restores the frame buffer, viewport and projection that begin() found.
    void end();
    // begin(), then clears with the colour (and depth / stencil), restoring the clear values.
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void clear(float r, float g, float b, float a);
    void clearDepth(float depth);
    // Clears the stencil of the frame buffer bound now.
    void clearStencil(int stencil);

    // Draws `node` (with its own transform) into the texture: into the pass begin() opened, or in a
    // begin() / end() pass of its own when none is open.
    void visitInto(Node* node);
    bool isDrawing() const { return m_began; }

    // The texture read back as RGBA: flipped puts the top row first; null without a texture, and
    // an image without pixels when they cannot be read (no frame buffer, no memory).
    RefPtr<Image> newImage(bool flipped = true);
    // PNG or JPEG by the path's extension, alpha kept.
    bool saveToFile(const std::string& path);
    // Into the writable folder under `name`, without alpha; false for an unknown format.
    bool saveToFile(const std::string& name, ImageFormat format);

    Sprite* getSprite() const { return m_sprite.get(); }
    void setSprite(Sprite* sprite) { m_sprite = sprite; }
    Texture2D* getTexture() const { return m_texture.get(); }
    GLuint getFramebuffer() const { return m_fbo; }

    void handleComeToBackground();
    void handleComeToForeground();

  protected:
    // A new target of the kind T (this class or one derived from it), initialised and
    // autoreleased; null when initialisation fails.
    template <class T>
    static T* createTarget(int width, int height, PixelFormat format, GLenum depthStencilFormat) {
        auto* target = new T();
        if (!target->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
            target->release();
            return nullptr;
        }
        target->autorelease();
        return target;
    }

  private:
    bool createFramebuffer();
    void deleteFramebuffer();
    // The content's pixels, bottom row first; false (logged) without a frame buffer or memory.
    bool readPixels(std::vector<uint8_t>& pixels, int& width, int& height);
    bool padToTextureSize(std::vector<uint8_t>& pixels, int width, int height) const;
    void clearWith(GLbitfield mask, float r, float g, float b, float a, float depth, int stencil);

    RefPtr<Texture2D> m_texture;
    RefPtr<Sprite> m_sprite;
    PixelFormat m_pixelFormat = PixelFormat::RGBA8888;
    GLenum m_depthStencilFormat = 0;
    GLuint m_fbo = 0;
    GLuint m_depthRenderbuffer = 0;
    GLint m_oldFbo = 0;
    GLint m_oldViewport[4] = {0, 0, 0, 0};
    bool m_began = false;
};

} // namespace engine
