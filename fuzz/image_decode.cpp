// Feeds arbitrary bytes to the picture decoder the texture loader uses: whatever the bytes,
// decoding either refuses them or gives a picture of the size it claims, and a decoded picture
// becomes a texture in one of the pixel formats, padded or not (the input's length picks which).
// The two PNG readers agree on every picture both of them read.

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/platform/PngDeflateReader.h"
#include "engine/platform/PngReader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Large pictures decode but skip the upload: the software GL would make each run take seconds.
constexpr long kMaxUploadPixels = 512L * 512L;

constexpr engine::PixelFormat kFormats[] = {engine::PixelFormat::RGBA8888, engine::PixelFormat::RGB888,
                                            engine::PixelFormat::RGB565, engine::PixelFormat::A8};

bool g_haveGL = false;

void checkPicture(const engine::Image& image) {
    const int w = image.getWidth();
    const int h = image.getHeight();
    if (w <= 0 || h <= 0 || w > engine::Image::maxTextureSize() || h > engine::Image::maxTextureSize())
        __builtin_trap();
    if (image.getDataLen() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) __builtin_trap();
    // Reads at and beyond the edges must stay inside the pixels.
    (void)image.getPixel(w - 1, h - 1);
    (void)image.getPixel(w, h);
    (void)image.getPixel(-1, -1);
}

void checkPngReadersAgree(const uint8_t* data, size_t size) {
    engine::PngReader::Picture whole, rows;
    if (!engine::PngDeflateReader::readRGBA(data, size, whole)) return;
    if (whole.width <= 0 || whole.height <= 0 ||
        whole.pixels.size() != size_t(whole.width) * size_t(whole.height) * 4)
        __builtin_trap();
    if (!engine::PngReader::readRGBAWithLibpng(data, size, rows)) return;
    if (rows.width != whole.width || rows.height != whole.height || rows.hasAlpha != whole.hasAlpha ||
        rows.pixels != whole.pixels)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const char*, const char*) {});
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (engine::GLView* view = engine::GLView::createOffscreen(engine::Size(64, 64))) {
        engine::Director::getInstance()->setOpenGLView(view);
        g_haveGL = true;
    } else {
        std::fprintf(stderr, "no offscreen GL context: decoding only, no textures\n");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkPngReadersAgree(data, size);
    engine::RefPtr<engine::Image> image = engine::makeRef<engine::Image>();
    if (!image->initWithImageData(data, size)) return 0;
    checkPicture(*image);
    if (!g_haveGL || static_cast<long>(image->getWidth()) * image->getHeight() > kMaxUploadPixels) return 0;

    // Decoders ignore trailing bytes, so the input's length picks the format and the padding
    // without changing the picture.
    engine::Texture2D::setNPOTSupported((size / 4) % 2 == 0);
    engine::RefPtr<engine::Texture2D> texture = engine::makeRef<engine::Texture2D>();
    if (texture->initWithImage(image.get(), kFormats[size % 4])) {
        if (texture->getPixelsWide() < image->getWidth() || texture->getPixelsHigh() < image->getHeight())
            __builtin_trap();
    }
    texture = nullptr;
    engine::AutoreleasePool::current().clear();
    return 0;
}
