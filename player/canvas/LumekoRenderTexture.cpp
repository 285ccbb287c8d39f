/*
 * Forwards its arguments unchanged to createTarget, whose template argument makes the result this
 * class, not the engine's.
 */
#include "player/canvas/LumekoRenderTexture.h"

using namespace engine;

LumekoRenderTexture* LumekoRenderTexture::create(int width, int height, PixelFormat format,
                                                 GLenum depthStencilFormat) {
    return createTarget<LumekoRenderTexture>(width, height, format, depthStencilFormat);
}
