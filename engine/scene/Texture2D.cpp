/*
 * Moves pixels into GL textures, and lets a texture stand for a rectangle of another one instead.
 * Pictures enter through initWithImage, which converts them when needed and hands them to
 * initWithData and upload, or to writeRegion when the texture already lies in an atlas at the same
 * size and format. A texture has a GL name of its own (m_name) or an atlas (m_atlas), never both.
 * The NPOT switch, the content version counter and the count of GL bytes are shared by the whole
 * process. Work on pixels needs a current GL context.
 */
#include "engine/scene/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/platform/Image.h"
#include "engine/render/GLCheck.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "Texture2D";

// Starts as true, so textures of any size are accepted until setNPOTSupported(false) is called.
bool& npotFlag() {
    static bool supported = true;
    return supported;
}

// One counter serves every texture, so equal versions cannot come from two different changes. The
// first value given out is 1, which leaves 0 for a texture that never had content.
uint64_t nextContentVersion() {
    static uint64_t version = 0;
    return ++version;
}

size_t& glBytesInUse() {
    static size_t bytes = 0;
    return bytes;
}

// The smallest power of two not below v: 100 gives 128, 64 stays 64, and anything up to 1 gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// A power of two has one bit set, which v & (v - 1) clears: 64 & 63 is 0, but 96 & 95 is 64. Zero
// and negative values are ruled out first.
bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

struct GLFormat {
    GLenum format;
    GLenum type;
};

// GL ES 2 wants the internal format equal to the pixel format, so upload passes `format` for both.
// The pairs must agree with bytesPerPixel, or GL would read past the caller's data.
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
    // Filling with zeros is what makes the padding transparent; the loops below write the
    // picture's own part only.
    std::vector<uint8_t> out(size_t(paddedWidth) * size_t(paddedHeight) * size_t(bpp), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + size_t(y) * size_t(width) * 4;
        // Source rows are `width` pixels apart but target rows paddedWidth apart, so the padding
        // ends up to the right of and below the picture.
        uint8_t* dst = out.data() + size_t(y) * size_t(paddedWidth) * size_t(bpp);
        for (int x = 0; x < width; ++x, src += 4, dst += bpp) {
            uint32_t r = src[0], g = src[1], b = src[2];
            const uint32_t a = src[3];
            if (premultiply) {
                // Adding 127 before dividing rounds to nearest: 200 at alpha 128 gives 25727 / 255
                // = 100. Alpha 255 leaves the colour unchanged and alpha 0 makes it 0.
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
                // Keeps the top 5, 6 and 5 bits: (255, 128, 0) becomes 31 << 11 | 32 << 5 =
                // 0xFC00. GL reads this type as a 16-bit number in the machine's byte order, hence
                // the copy of a whole uint16_t.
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

// Runs `copy` with the texture `source` as the frame buffer that GL copies read from (as a picture
// drawn there would be read); false when GL cannot read it so.
bool readFrom(GLuint source, const std::function<void()>& copy) {
    // The caller may be in the middle of drawing into a frame buffer of its own, so the binding is
    // remembered here and put back on both outcomes.
    GLint oldFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) copy();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFbo));
    // Deletes just the frame buffer object; the attached texture and its pixels stay.
    glDeleteFramebuffers(1, &fbo);
    return complete;
}

} // namespace

// The registry holds a plain pointer to this texture, so the destructor takes it out again before
// anything else is torn down.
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

// Makes a new GL texture and lets go of the old one or of the atlas. The checks and glGenTextures
// come before releaseGLTexture, so a refused size or a missing context leaves the former picture
// usable. Null data is allowed and gives storage with undefined pixels.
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
    contentChanged();
    setGLBytes(size_t(pixelsWide) * size_t(pixelsHigh) * size_t(bytesPerPixel(format)));
    m_format = format;
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_hasMipmaps = false;
    // Rows are tightly packed here, while GL's default alignment of 4 would expect padding: a 3
    // pixel RGB888 row is 9 bytes, and GL would step 12.
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    GLStateCache::bindTexture2D(m_name);
    const GLFormat gl = glFormatOf(format);
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), pixelsWide, pixelsHigh, 0, gl.format, gl.type,
                          data));
    // The new texture has just one level, and a mipmap filter would make it incomplete, so such a
    // filter left from earlier content falls back to linear.
    if (m_minFilter != GL_LINEAR && m_minFilter != GL_NEAREST) m_minFilter = GL_LINEAR;
    applyTexParameters();
    return true;
}

bool Texture2D::initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                             const Size& contentSizeInPixels, bool keepForReload) {
    if (!upload(data, format, pixelsWide, pixelsHigh)) return false;
    m_contentSizeInPixels = contentSizeInPixels;
    // The share of the texture that holds the picture: 100 pixels padded to 128 give 0.78125.
    m_maxS = contentSizeInPixels.width / float(pixelsWide);
    m_maxT = contentSizeInPixels.height / float(pixelsHigh);
    // Raw data counts as straight alpha. A caller with premultiplied pixels has to call
    // setPremultipliedAlpha after this, not before.
    m_premultipliedAlpha = false;
    auto* registry = TextureReloadRegistry::getInstance();
    // The copy takes pixelsWide x pixelsHigh tightly packed pixels, so `data` must hold that many.
    // With keepForReload false the registry is not touched here, and the caller sets the source
    // itself, as initWithImage does.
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
    // A region has no m_name, so it is refused here; its pixels are replaced through
    // updateWithData.
    if (!m_name || !data) return false;
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    GLStateCache::bindTexture2D(m_name);
    const GLFormat gl = glFormatOf(m_format);
    GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_pixelsWide, m_pixelsHigh, gl.format, gl.type, data));
    contentChanged();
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
    // Pixels that are already premultiplied must not be multiplied again, which would darken their
    // translucent parts.
    const bool premultiply = image->hasAlpha() && !image->isPremultipliedAlpha();
    // A picture decoded premultiplied goes to GL as it is; the others are converted first.
    const bool asItIs =
        format == PixelFormat::RGBA8888 && !premultiply && paddedWidth == width && paddedHeight == height;
    std::vector<uint8_t> converted;
    if (!asItIs)
        converted =
            convertPixels(image->getData(), width, height, format, paddedWidth, paddedHeight, premultiply);
    // Points into the image or into `converted`, both of which outlive the upload below.
    const uint8_t* pixels = asItIs ? image->getData() : converted.data();
    if (m_atlas && format == m_format && width == m_pixelsWide && height == m_pixelsHigh) {
        // A region keeps its place: its pixels are replaced where they are.
        if (!writeRegion(pixels)) return false;
    } else if (!initWithData(pixels, format, paddedWidth, paddedHeight, Size(float(width), float(height)),
                             false)) {
        return false;
    }
    // Has to follow initWithData, which resets the flag. It also holds for pictures without alpha,
    // since opaque pixels are the same either way.
    m_premultipliedAlpha = true;
    // Registered only after success, so a failed call does not replace the reload source.
    TextureReloadRegistry::getInstance()->setImage(this, image, format);
    return true;
}

Size Texture2D::getContentSize() const {
    // Points are pixels divided by the content scale: 200 pixels at a scale of 2 are 100 points.
    // The factor is read at each call, so the answer follows a change of it.
    const float scale = Director::getInstance()->getContentScaleFactor();
    return {m_contentSizeInPixels.width / scale, m_contentSizeInPixels.height / scale};
}

// GL keeps these settings per texture object, so they are sent again whenever a new GL texture is
// made. A region sends nothing, because that would change how its whole atlas is sampled.
void Texture2D::applyTexParameters() {
    if (!m_name || m_atlas) return;
    GLStateCache::bindTexture2D(m_name);
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_minFilter));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_magFilter));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_wrapS));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_wrapT));
}

void Texture2D::setTexParameters(GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT) {
    // Asking for the values a region already has keeps it in the atlas. The comparison uses the
    // values as asked for, before the adjustments below, and if the region cannot leave, its
    // settings stay as they were.
    if (m_atlas &&
        (minFilter != m_minFilter || magFilter != m_magFilter || wrapS != m_wrapS || wrapT != m_wrapT)) {
        // The atlas's sampling is its other pictures' too.
        if (!leaveAtlas()) return;
    }
    const bool pot = isPowerOfTwo(m_pixelsWide) && isPowerOfTwo(m_pixelsHigh);
    // GL ES 2 treats a repeating texture without power-of-two sides as incomplete. Both directions
    // are clamped even if just one was to repeat: GL_REPEAT across a 100 x 64 texture clamps S and
    // T.
    if (!pot && (wrapS != GL_CLAMP_TO_EDGE || wrapT != GL_CLAMP_TO_EDGE)) {
        logLine(kTag, "repeating wrap modes need power-of-two sides; clamping instead");
        wrapS = wrapT = GL_CLAMP_TO_EDGE;
    }
    // A mipmap filter without mipmaps would leave the texture incomplete too. The fallback keeps
    // the sampling within a level: GL_NEAREST_MIPMAP_LINEAR becomes GL_NEAREST,
    // GL_LINEAR_MIPMAP_NEAREST becomes GL_LINEAR.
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
    // Mipmap filters exist for minification only, so the magnification filter is plain. A region
    // of a linearly sampled atlas leaves the atlas through this call.
    setTexParameters(m_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST, GL_NEAREST, m_wrapS, m_wrapT);
}

void Texture2D::setAntiAliasTexParameters() {
    setTexParameters(m_hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR, m_wrapS, m_wrapT);
}

// Leaves the filters as they are: to sample from the mipmaps, call setAntiAliasTexParameters or
// setAliasTexParameters afterwards. A region gets its own texture first, since GL would otherwise
// build levels for the whole atlas.
void Texture2D::generateMipmap() {
    if (!getName()) return;
    if (!isPowerOfTwo(m_pixelsWide) || !isPowerOfTwo(m_pixelsHigh)) {
        logFormat(kTag, "no mipmaps for a %d x %d texture: sides must be powers of two", m_pixelsWide,
                  m_pixelsHigh);
        return;
    }
    if (m_atlas && !leaveAtlas()) return;
    GLStateCache::bindTexture2D(m_name);
    GL_CHECK(glGenerateMipmap(GL_TEXTURE_2D));
    m_hasMipmaps = true;
}

// Dropping m_atlas may free the atlas if this was its last holder. Size and format stay, and a
// second call does nothing more.
void Texture2D::releaseGLTexture() {
    if (m_name) GLStateCache::deleteTexture(m_name);
    m_name = 0;
    m_atlas = nullptr;
    setGLBytes(0);
}

// Unlike releaseGLTexture this keeps m_atlas, so a later initWithImage of the same size and format
// writes into the same place of the atlas.
void Texture2D::forgetGLTexture() {
    // A region's pixels died with its atlas's, which the atlas forgets itself.
    if (m_name) GLStateCache::forgetTexture(m_name);
    m_name = 0;
    setGLBytes(0);
}

// Swaps this texture's old share of the total for the new one. The total already contains
// m_glBytes, so it cannot drop below zero: going from 262144 to 131072 bytes lowers it by 131072.
void Texture2D::setGLBytes(size_t bytes) {
    glBytesInUse() += bytes;
    glBytesInUse() -= m_glBytes;
    m_glBytes = bytes;
}

size_t Texture2D::getGLBytesInUse() {
    return glBytesInUse();
}

void Texture2D::contentChanged() {
    m_contentVersion = nextContentVersion();
}

bool Texture2D::initAsRegion(Texture2D* atlas, int x, int y, int width, int height) {
    const int b = kRegionBorder;
    // A region of a region is refused, so one step through m_atlas reaches the GL name. The limits
    // leave room for the frame: in an atlas 256 wide, a picture 100 wide may start at x = 1 to
    // 155.
    if (!atlas || atlas->isRegion() || !atlas->m_name || width <= 0 || height <= 0 || x < b || y < b ||
        x > atlas->m_pixelsWide - width - b || y > atlas->m_pixelsHigh - height - b) {
        logFormat(kTag, "no region of %d x %d pixels at %d, %d of that atlas", width, height, x, y);
        return false;
    }
    // releaseGLTexture drops the current atlas, which may be this very one with no other holder;
    // the extra reference keeps it alive until m_atlas is set.
    RefPtr<Texture2D> keep(atlas);
    releaseGLTexture();
    m_atlas = atlas;
    m_atlasX = x;
    m_atlasY = y;
    m_format = atlas->m_format;
    m_pixelsWide = width;
    m_pixelsHigh = height;
    m_contentSizeInPixels = Size(float(width), float(height));
    m_maxS = m_maxT = 1;
    m_premultipliedAlpha = atlas->m_premultipliedAlpha;
    m_hasMipmaps = false;
    // Taking over the atlas's sampling lets setTexParameters tell whether a later request really
    // differs. No pixels are written yet: that is left to initWithImage or updateWithData.
    m_minFilter = atlas->m_minFilter;
    m_magFilter = atlas->m_magFilter;
    m_wrapS = atlas->m_wrapS;
    m_wrapT = atlas->m_wrapT;
    return true;
}

bool Texture2D::updateWithData(const void* data, int x, int y, int width, int height) {
    if (m_atlas) {
        if (x != 0 || y != 0 || width != m_pixelsWide || height != m_pixelsHigh) {
            logLine(kTag, "a picture in an atlas is replaced whole or not at all");
            return false;
        }
        return writeRegion(data);
    }
    // The limits are compared by subtraction, so a large x or y cannot overflow a sum.
    if (!m_name || !data || width <= 0 || height <= 0 || x < 0 || y < 0 || x > m_pixelsWide - width ||
        y > m_pixelsHigh - height)
        return false;
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    GLStateCache::bindTexture2D(m_name);
    const GLFormat gl = glFormatOf(m_format);
    GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, gl.format, gl.type, data));
    contentChanged();
    return true;
}

bool Texture2D::writeRegion(const void* data) {
    if (!m_atlas || !data) return false;
    const auto* pixels = static_cast<const uint8_t*>(data);
    const size_t bpp = size_t(bytesPerPixel(m_format));
    const int w = m_pixelsWide, h = m_pixelsHigh;
    const size_t row = size_t(w) * bpp;
    // The atlas is not a region itself, so this call takes the plain path of updateWithData and
    // does not come back here. It also gives the atlas a new content version, which the region
    // reports as its own.
    if (!m_atlas->updateWithData(pixels, m_atlasX, m_atlasY, w, h)) return false;
    // The frame around the picture repeats its edge pixels, so that linear sampling at an edge
    // sees what it would at the clamped edge of a texture of its own.
    std::vector<uint8_t> edge((size_t(std::max(w, h)) + 2) * bpp);
    // Doubles the first and last pixel of a row: A B C becomes A A B C C. The result lives in
    // `edge`, so it must be uploaded before the next call overwrites it.
    auto rowWithCorners = [&](const uint8_t* source) {
        std::memcpy(edge.data(), source, bpp);
        std::memcpy(edge.data() + bpp, source, row);
        std::memcpy(edge.data() + bpp + row, source + row - bpp, bpp);
        return edge.data();
    };
    // The counts below (w + 2, and strips one pixel thick) fit a kRegionBorder of 1 and have to
    // change along with it.
    const int b = kRegionBorder;
    m_atlas->updateWithData(rowWithCorners(pixels), m_atlasX - b, m_atlasY - b, w + 2, 1);
    m_atlas->updateWithData(rowWithCorners(pixels + size_t(h - 1) * row), m_atlasX - b, m_atlasY + h, w + 2,
                            1);
    // Left column, then right. The corners came with the two rows above, so these strips are just
    // h high.
    for (int side = 0; side < 2; ++side) {
        const size_t column = side == 0 ? 0 : size_t(w - 1) * bpp;
        for (int y = 0; y < h; ++y)
            std::memcpy(edge.data() + size_t(y) * bpp, pixels + size_t(y) * row + column, bpp);
        m_atlas->updateWithData(edge.data(), side == 0 ? m_atlasX - b : m_atlasX + w, m_atlasY, 1, h);
    }
    return true;
}

void Texture2D::glTexCoord(float s, float t, float& glS, float& glT) const {
    if (!m_atlas) {
        glS = s;
        glT = t;
        return;
    }
    // Example: in an atlas 256 wide, a region at x = 65 that is 100 wide maps s = 0.5 to (65 + 50)
    // / 256, about 0.449.
    glS = (float(m_atlasX) + s * float(m_pixelsWide)) / float(m_atlas->m_pixelsWide);
    glT = (float(m_atlasY) + t * float(m_pixelsHigh)) / float(m_atlas->m_pixelsHigh);
}

bool Texture2D::leaveAtlas() {
    if (!m_atlas) return true;
    GLuint name = 0;
    // The new name is made inside the copy, so none is left over when the atlas cannot be read.
    const bool copied = readFrom(m_atlas->m_name, [&] {
        glGenTextures(1, &name);
        GLStateCache::bindTexture2D(name);
        const GLFormat gl = glFormatOf(m_format);
        GL_CHECK(
            glCopyTexImage2D(GL_TEXTURE_2D, 0, gl.format, m_atlasX, m_atlasY, m_pixelsWide, m_pixelsHigh, 0));
    });
    if (!copied || !name) {
        logFormat(kTag, "a %d x %d picture could not leave its atlas", m_pixelsWide, m_pixelsHigh);
        return false;
    }
    // The atlas is let go only once its pixels are copied. m_atlas must be null and m_name set
    // before applyTexParameters, which otherwise returns at once and leaves the new texture with
    // GL's default sampling.
    m_atlas = nullptr;
    m_name = name;
    contentChanged();
    setGLBytes(size_t(m_pixelsWide) * size_t(m_pixelsHigh) * size_t(bytesPerPixel(m_format)));
    applyTexParameters();
    return true;
}

bool Texture2D::moveToAtlas(Texture2D* atlas, int x, int y) {
    const int b = kRegionBorder;
    // The same atlas is refused because GL must not copy a texture onto itself, and another format
    // because the region's m_format would no longer describe its pixels.
    if (!m_atlas || !atlas || atlas == m_atlas.get() || atlas->isRegion() || !atlas->m_name ||
        atlas->m_format != m_format || x < b || y < b || x > atlas->m_pixelsWide - m_pixelsWide - b ||
        y > atlas->m_pixelsHigh - m_pixelsHigh - b)
        return false;
    const bool copied = readFrom(m_atlas->m_name, [&] {
        GLStateCache::bindTexture2D(atlas->m_name);
        // Picture and frame are copied as one rectangle, so the edge pixels need no rebuilding: a
        // 100 x 50 picture moves as 102 x 52.
        GL_CHECK(glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x - b, y - b, m_atlasX - b, m_atlasY - b,
                                     m_pixelsWide + 2 * b, m_pixelsHigh + 2 * b));
    });
    if (!copied) return false;
    // The region now answers with the new atlas's version, so that one has to change.
    atlas->contentChanged();
    m_atlas = atlas;
    m_atlasX = x;
    m_atlasY = y;
    return true;
}

std::string Texture2D::getDescription() const {
    char text[160];
    // Prints m_name itself, so a region shows name=0. Text that does not fit the buffer is cut
    // off.
    std::snprintf(text, sizeof text, "<Texture2D name=%u %dx%d %s content=%gx%g>", m_name, m_pixelsWide,
                  m_pixelsHigh, pixelFormatName(m_format), double(m_contentSizeInPixels.width),
                  double(m_contentSizeInPixels.height));
    return text;
}

} // namespace engine
