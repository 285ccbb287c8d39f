#include "engine/scene/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/platform/Image.h"
#include "engine/render/GLCheck.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/Director.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "Texture2D";

bool& npotFlag() {
    static bool supported = true;
    return supported;
}

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

struct GLFormat {
    GLenum format;
    GLenum type;
};

GLFormat glFormatOf(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGBA8888:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    case PixelFormat::RGB888:
        return {GL_RGB, GL_UNSIGNED_BYTE};
    case PixelFormat::RGB565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case PixelFormat::A8:
        return {GL_ALPHA, GL_UNSIGNED_BYTE};
    }
    return {GL_RGBA, GL_UNSIGNED_BYTE};
}

// RGBA pixels (premultiplied as wanted) into `format`, padded with transparent pixels.
std::vector<uint8_t> convertPixels(const uint8_t* rgba, int width, int height, PixelFormat format,
                                   int paddedWidth, int paddedHeight, bool premultiply) {
    const int bpp = Texture2D::bytesPerPixel(format);
    std::vector<uint8_t> out(size_t(paddedWidth) * size_t(paddedHeight) * size_t(bpp), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + size_t(y) * size_t(width) * 4;
        uint8_t* dst = out.data() + size_t(y) * size_t(paddedWidth) * size_t(bpp);
        for (int x = 0; x < width; ++x, src += 4, dst += bpp) {
            uint32_t r = src[0], g = src[1], b = src[2];
            const uint32_t a = src[3];
            if (premultiply) {
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                b = (b * a + 127) / 255;
            }
            switch (format) {
            case PixelFormat::RGBA8888:
                dst[0] = uint8_t(r);
                dst[1] = uint8_t(g);
                dst[2] = uint8_t(b);
                dst[3] = uint8_t(a);
                break;
            case PixelFormat::RGB888:
                dst[0] = uint8_t(r);
                dst[1] = uint8_t(g);
                dst[2] = uint8_t(b);
                break;
            case PixelFormat::RGB565: {
                const uint16_t v = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                std::memcpy(dst, &v, 2);
                break;
            }
            case PixelFormat::A8:
                dst[0] = uint8_t(a);
                break;
            }
        }
    }
    return out;
}

} // namespace

Texture2D::Texture2D() {
    TextureReloadRegistry::getInstance()->add(this);
}

Texture2D::~Texture2D() {
    TextureReloadRegistry::getInstance()->remove(this);
    releaseGLTexture();
}

bool Texture2D::supportsNPOT() {
    return npotFlag();
}
void Texture2D::setNPOTSupported(bool supported) {
    npotFlag() = supported;
}

int Texture2D::bytesPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGBA8888:
        return 4;
    case PixelFormat::RGB888:
        return 3;
    case PixelFormat::RGB565:
        return 2;
    case PixelFormat::A8:
        return 1;
    }
    return 4;
}

const char* Texture2D::pixelFormatName(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGBA8888:
        return "RGBA8888";
    case PixelFormat::RGB888:
        return "RGB888";
    case PixelFormat::RGB565:
        return "RGB565";
    case PixelFormat::A8:
        return "A8";
    }
    return "?";
}

bool Texture2D::upload(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh) {
    const int maxSize = Image::maxTextureSize();
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > maxSize || pixelsHigh > maxSize) {
        logFormat(kTag, "texture of %d x %d pixels refused (at most %d per side)", pixelsWide, pixelsHigh,
                  maxSize);
        return false;
    }
    if (!supportsNPOT() && (!isPowerOfTwo(pixelsWide) || !isPowerOfTwo(pixelsHigh))) {
        logFormat(kTag, "texture of %d x %d pixels needs power-of-two sides here", pixelsWide, pixelsHigh);
        return false;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) {
        logLine(kTag, "glGenTextures failed (no GL context?)");
        return false;
    }
    releaseGLTexture();
    m_name = name;
    m_format = format;
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_hasMipmaps = false;
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    GLStateCache::bindTexture2D(m_name);
    const GLFormat gl = glFormatOf(format);
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), pixelsWide, pixelsHigh, 0, gl.format, gl.type,
                          data));
    if (m_minFilter != GL_LINEAR && m_minFilter != GL_NEAREST) m_minFilter = GL_LINEAR;
    applyTexParameters();
    return true;
}

bool Texture2D::initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                             const Size& contentSizeInPixels, bool keepForReload) {
    if (!upload(data, format, pixelsWide, pixelsHigh)) return false;
    m_contentSizeInPixels = contentSizeInPixels;
    m_maxS = contentSizeInPixels.width / float(pixelsWide);
    m_maxT = contentSizeInPixels.height / float(pixelsHigh);
    m_premultipliedAlpha = false;
    auto* registry = TextureReloadRegistry::getInstance();
    if (keepForReload && data) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        const size_t length = size_t(pixelsWide) * size_t(pixelsHigh) * size_t(bytesPerPixel(format));
        registry->setRawData(this, std::vector<uint8_t>(bytes, bytes + length), format, pixelsWide,
                             pixelsHigh, contentSizeInPixels);
    } else if (keepForReload) {
        registry->clearSource(this);
    }
    return true;
}

bool Texture2D::updateData(const void* data) {
    if (!m_name || !data) return false;
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    GLStateCache::bindTexture2D(m_name);
    const GLFormat gl = glFormatOf(m_format);
    GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_pixelsWide, m_pixelsHigh, gl.format, gl.type, data));
    return true;
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image || !image->getData() || image->getWidth() <= 0 || image->getHeight() <= 0) {
        logLine(kTag, "no picture to make a texture from");
        return false;
    }
    const int width = image->getWidth(), height = image->getHeight();
    const int paddedWidth = supportsNPOT() ? width : nextPowerOfTwo(width);
    const int paddedHeight = supportsNPOT() ? height : nextPowerOfTwo(height);
    const bool premultiply = image->hasAlpha() && !image->isPremultipliedAlpha();
    std::vector<uint8_t> pixels =
        convertPixels(image->getData(), width, height, format, paddedWidth, paddedHeight, premultiply);
    if (!initWithData(pixels.data(), format, paddedWidth, paddedHeight, Size(float(width), float(height)),
                      false))
        return false;
    m_premultipliedAlpha = true;
    TextureReloadRegistry::getInstance()->setImage(this, image, format);
    return true;
}

Size Texture2D::getContentSize() const {
    const float scale = Director::getInstance()->getContentScaleFactor();
    return {m_contentSizeInPixels.width / scale, m_contentSizeInPixels.height / scale};
}

void Texture2D::applyTexParameters() {
    if (!m_name) return;
    GLStateCache::bindTexture2D(m_name);
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_minFilter));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_magFilter));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_wrapS));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_wrapT));
}

void Texture2D::setTexParameters(GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT) {
    const bool pot = isPowerOfTwo(m_pixelsWide) && isPowerOfTwo(m_pixelsHigh);
    if (!pot && (wrapS != GL_CLAMP_TO_EDGE || wrapT != GL_CLAMP_TO_EDGE)) {
        logLine(kTag, "repeating wrap modes need power-of-two sides; clamping instead");
        wrapS = wrapT = GL_CLAMP_TO_EDGE;
    }
    if (!m_hasMipmaps && minFilter != GL_LINEAR && minFilter != GL_NEAREST) {
        minFilter = (minFilter == GL_NEAREST_MIPMAP_NEAREST || minFilter == GL_NEAREST_MIPMAP_LINEAR)
                        ? GL_NEAREST
                        : GL_LINEAR;
    }
    m_minFilter = minFilter;
    m_magFilter = magFilter;
    m_wrapS = wrapS;
    m_wrapT = wrapT;
    applyTexParameters();
}

void Texture2D::setAliasTexParameters() {
    setTexParameters(m_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST, GL_NEAREST, m_wrapS, m_wrapT);
}

void Texture2D::setAntiAliasTexParameters() {
    setTexParameters(m_hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR, m_wrapS, m_wrapT);
}

void Texture2D::generateMipmap() {
    if (!m_name) return;
    if (!isPowerOfTwo(m_pixelsWide) || !isPowerOfTwo(m_pixelsHigh)) {
        logFormat(kTag, "no mipmaps for a %d x %d texture: sides must be powers of two", m_pixelsWide,
                  m_pixelsHigh);
        return;
    }
    GLStateCache::bindTexture2D(m_name);
    GL_CHECK(glGenerateMipmap(GL_TEXTURE_2D));
    m_hasMipmaps = true;
}

void Texture2D::releaseGLTexture() {
    if (m_name) GLStateCache::deleteTexture(m_name);
    m_name = 0;
}

void Texture2D::forgetGLTexture() {
    if (m_name) GLStateCache::forgetTexture(m_name);
    m_name = 0;
}

std::string Texture2D::getDescription() const {
    char text[160];
    std::snprintf(text, sizeof text, "<Texture2D name=%u %dx%d %s content=%gx%g>", m_name, m_pixelsWide,
                  m_pixelsHigh, pixelFormatName(m_format), double(m_contentSizeInPixels.width),
                  double(m_contentSizeInPixels.height));
    return text;
}

} // namespace engine
