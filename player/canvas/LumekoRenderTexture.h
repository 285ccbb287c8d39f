#pragma once

#include "engine/render/RenderTexture.h"

// The player's off-screen drawing target: the canvas's two layers, the jigsaw's masked pieces and
// the canvas's saved picture. The engine's render texture does the work (frame buffer, the sprite
// that shows it, read-back, keeping the pixels across a lost GL context); this class gives it the
// player's creation calls. GL thread only.
class LumekoRenderTexture : public engine::RenderTexture {
  public:
    // Autoreleased; null (logged) for a side below 1 or above the GL maximum, without memory for
    // the pixels, or when the frame buffer is not complete. The format defaults to RGBA8888; a
    // depth-stencil format of 0 makes a colour-only target.
    static LumekoRenderTexture* create(int width, int height,
                                       engine::PixelFormat format = engine::PixelFormat::RGBA8888,
                                       GLenum depthStencilFormat = 0);
    static LumekoRenderTexture*
    renderTextureWithWidthAndHeight(int width, int height,
                                    engine::PixelFormat format = engine::PixelFormat::RGBA8888,
                                    GLenum depthStencilFormat = 0) {
        return create(width, height, format, depthStencilFormat);
    }
};
