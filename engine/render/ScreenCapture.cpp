/*
 * Copies framebuffer pixels into an image, from a rectangle or the director's whole view, and can
 * save the result; a failed step gives null or false to the caller.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/base/Log.h"
#include "engine/render/GLCheck.h"
#include "engine/scene/Director.h"

#include <GLES2/gl2.h>
#include <utility>
#include <vector>

namespace engine {

RefPtr<Image> ScreenCapture::readPixels(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // Geometry still waiting in the renderer is not in the framebuffer yet, so it has to be drawn
    // before the read.
    if (Director::hasInstance()) Director::getInstance()->getRenderer()->flush();
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    // Packs rows without gaps, as the buffer is sized: under an alignment of 8, a row of 3 pixels
    // would take 16 bytes instead of 12.
    GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) {
        logLine("ScreenCapture", "framebuffer cannot be read back");
        return nullptr;
    }
    // The picture takes the pixels over (a frame is megabytes) and turns them the right way up.
    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithPixels(std::move(pixels), width, height, true)) return nullptr;
    image->flipVertical();
    return image;
}

RefPtr<Image> ScreenCapture::captureFrame() {
    GLView* view = Director::hasInstance() ? Director::getInstance()->getOpenGLView() : nullptr;
    if (!view || !view->isOpenGLReady()) {
        logLine("ScreenCapture", "no GL view to capture");
        return nullptr;
    }
    const Size frame = view->getFrameSize();
    return readPixels(0, 0, int(frame.width), int(frame.height));
}

bool ScreenCapture::saveFrame(const std::string& path) {
    RefPtr<Image> image = captureFrame();
    if (!image) {
        logFormat("ScreenCapture", "nothing captured for %s", path.c_str());
        return false;
    }
    return image->saveToFile(path, true);
}

} // namespace engine
