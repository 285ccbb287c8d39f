/*
 * Lets the engine draw into a texture, read it back and carry its pixels over a lost GL context.
 * Initialisation makes the texture, then the frame buffer around it, then the sprite that shows
 * it. begin() saves the GL state and redirects the renderer, end() undoes that, and clearing,
 * reading and visitInto() work inside such a pass. m_fbo doubles as a state flag: while it is 0
 * begin() does nothing, and going to the background leaves it 0 until the return builds a new
 * frame buffer.
 */
#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Mat4.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "RenderTexture";
constexpr const char* kEventComeToBackground = "event_come_to_background";
constexpr const char* kEventComeToForeground = "event_come_to_foreground";

// The smallest power of two not below v: 300 gives 512, 256 stays 256. The caller has already
// limited v to the largest texture side, so the shift cannot overflow.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

Renderer* renderer() {
    return Director::getInstance()->getRenderer();
}

} // namespace

RenderTexture::RenderTexture() {
    NotificationCenter& center = NotificationCenter::shared();
    // The callbacks capture a bare `this`, so the destructor must remove them before the object is
    // gone.
    center.addObserver(
        this, [this](Ref*) { handleComeToBackground(); }, kEventComeToBackground);
    center.addObserver(
        this, [this](Ref*) { handleComeToForeground(); }, kEventComeToForeground);
}

RenderTexture::~RenderTexture() {
    NotificationCenter::shared().removeAllObservers(this);
    deleteFramebuffer();
}

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, GLenum depthStencilFormat) {
    return createTarget<RenderTexture>(width, height, format, depthStencilFormat);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format,
                                           GLenum depthStencilFormat) {
    // The factor is cut to a whole number and is at least 1: 1.5 and 0.5 both become 1.
    const int scale = std::max(1, static_cast<int>(Director::getInstance()->getContentScaleFactor()));
    // Wide enough that no book's numbers overflow before they are refused.
    const long long w = static_cast<long long>(width) * scale;
    const long long h = static_cast<long long>(height) * scale;
    const long long most = Image::maxTextureSize();
    if (w < 1 || h < 1 || w > most || h > most) {
        logFormat(kTag, "cannot make a %d x %d render texture (sides from 1 to %lld pixels)", width, height,
                  most);
        return false;
    }
    // Without NPOT support a 300 pixel side gets 512 pixels of storage while the content size
    // stays 300. The rest is padding, which padToTextureSize() has to reproduce later.
    const int texW = Texture2D::supportsNPOT() ? int(w) : nextPowerOfTwo(int(w));
    const int texH = Texture2D::supportsNPOT() ? int(h) : nextPowerOfTwo(int(h));

    m_pixelFormat = format;
    m_depthStencilFormat = depthStencilFormat;
    m_texture = makeRef<Texture2D>();
    // The pixels start undefined and are cleared through the frame buffer: a window-sized buffer
    // of zeros made and freed for every target churns the allocator (a page turn makes one).
    if (!m_texture->initWithData(nullptr, format, texW, texH, Size(float(w), float(h)), false)) {
        m_texture = nullptr;
        return false;
    }
    // Drawing with the premultiplied blend leaves premultiplied colours in the texture.
    m_texture->setPremultipliedAlpha(true);
    // Until the first background copy, a lost context brings the target back empty.
    TextureReloadRegistry::getInstance()->clearSource(m_texture.get());
    m_texture->setAliasTexParameters();
    // createFramebuffer() removes its own GL objects when it fails, so only the texture is left to
    // drop.
    if (!createFramebuffer()) {
        m_texture = nullptr;
        return false;
    }

    setContentSize(m_texture->getContentSize());
    m_sprite = Sprite::createWithTexture(m_texture.get());
    if (!m_sprite) {
        deleteFramebuffer();
        m_texture = nullptr;
        return false;
    }
    m_sprite->setFlipY(true);
    m_sprite->setBlendFunc(BlendFunc::premultiplied());
    addChild(m_sprite.get());
    // This has to follow createFramebuffer(): without a frame buffer begin() does nothing, and the
    // texture would keep its undefined pixels.
    clear(0, 0, 0, 0);
    return true;
}

// Attaches the texture's current name, and a render buffer if a depth or stencil format was asked
// for. It runs at initialisation and again after each return from the background, so it relies
// only on members and leaves the caller's bindings as they were.
bool RenderTexture::createFramebuffer() {
    GLint oldFbo = 0, oldRbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRbo);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getName(), 0);
    if (m_depthStencilFormat) {
        glGenRenderbuffers(1, &m_depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
        // The render buffer takes the texture's full padded size, because ES 2 wants all
        // attachments of a frame buffer to have equal dimensions.
        glRenderbufferStorage(GL_RENDERBUFFER, m_depthStencilFormat, m_texture->getPixelsWide(),
                              m_texture->getPixelsHigh());
        // A format that passes both tests is attached twice, with the one render buffer serving as
        // depth and as stencil.
        const bool hasStencil = m_depthStencilFormat == GL_STENCIL_INDEX8 || m_depthStencilFormat == 0x88F0;
        const bool hasDepth = m_depthStencilFormat != GL_STENCIL_INDEX8;
        if (hasDepth)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      m_depthRenderbuffer);
        if (hasStencil)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      m_depthRenderbuffer);
    }
    // The check looks at the frame buffer bound now, so it must come before the old bindings are
    // restored.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRbo));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFbo));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logFormat(kTag, "frame buffer incomplete (0x%x)", status);
        deleteFramebuffer();
        return false;
    }
    return true;
}

// Zeroing the names makes a second call harmless and marks the target as having no frame buffer.
void RenderTexture::deleteFramebuffer() {
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_depthRenderbuffer) glDeleteRenderbuffers(1, &m_depthRenderbuffer);
    m_fbo = 0;
    m_depthRenderbuffer = 0;
}

// Passes on one target do not nest: there is room for one saved frame buffer and viewport, and a
// second begin() would overwrite them with this target's own. Since refusal is silent to the
// caller, the methods here look at m_began afterwards.
void RenderTexture::begin() {
    if (!m_texture || !m_fbo) return;
    if (m_began) {
        logLine(kTag, "begin() while already drawing into this texture");
        return;
    }
    // What the renderer has collected belongs to the previous frame buffer and must be drawn
    // before the binding changes.
    renderer()->flush();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFbo);
    glGetIntegerv(GL_VIEWPORT, m_oldViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    // The viewport is in pixels and the projection in points. Both cover the content only, so
    // padding of a power-of-two texture stays outside the picture.
    const Size px = m_texture->getContentSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(px.width), static_cast<GLsizei>(px.height));
    const Size pts = m_texture->getContentSize();
    renderer()->pushProjection(Mat4::ortho(0, pts.width, 0, pts.height, -1024, 1024));
    m_began = true;
}

void RenderTexture::end() {
    if (!m_began) return;
    // The collected drawing must go out while this frame buffer, viewport and projection are still
    // in force, or it would land in the target being restored.
    renderer()->flush();
    m_texture->contentChanged();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFbo));
    glViewport(m_oldViewport[0], m_oldViewport[1], m_oldViewport[2], m_oldViewport[3]);
    renderer()->popProjection();
    m_began = false;
}

// Clears the buffers in `mask` of whichever frame buffer is bound, so callers open a pass first.
// glClear() ignores the viewport, so texture padding is cleared too, though an enabled scissor
// rectangle still limits it.
void RenderTexture::clearWith(GLbitfield mask, float r, float g, float b, float a, float depth, int stencil) {
    GLfloat oldColor[4];
    GLfloat oldDepth = 1;
    GLint oldStencil = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    if (m_texture) m_texture->contentChanged();
    glClearColor(r, g, b, a);
    glClearDepthf(depth);
    glClearStencil(stencil);
    glClear(mask);
    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    glClearDepthf(oldDepth);
    glClearStencil(oldStencil);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a, 1.0f);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth) {
    begin();
    // The depth bit does no harm on a colour-only target, as GL ignores buffers that are not
    // there. The pass stays open, and the caller must close it with end().
    if (m_began) clearWith(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, r, g, b, a, depth, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    if (m_began)
        clearWith(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, r, g, b, a, depth,
                  stencil);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depth) {
    begin();
    if (m_began) {
        GLfloat old = 1;
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &old);
        glClearDepthf(depth);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepthf(old);
    }
    end();
}

// Unlike clearDepth() this opens no pass, so it reaches this target's stencil only between begin()
// and end().
void RenderTexture::clearStencil(int stencil) {
    GLint old = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &old);
    glClearStencil(stencil);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(old);
}

void RenderTexture::visitInto(Node* node) {
    if (!node) return;
    // Remembers who opened the pass, so that one opened by the caller is still open on return.
    const bool open = m_began;
    if (!open) begin();
    // Still false when there is no texture or frame buffer; the node is then not visited at all.
    if (!m_began) return;
    node->visit(renderer(), AffineTransform::identity());
    if (!open) end();
}

// Needs m_texture to be set, which both callers check first. The sizes are written even when the
// result is false.
bool RenderTexture::readPixels(std::vector<uint8_t>& pixels, int& width, int& height) {
    const Size px = m_texture->getContentSizeInPixels();
    width = static_cast<int>(px.width);
    height = static_cast<int>(px.height);
    if (!m_fbo || width <= 0 || height <= 0) return false;
    try {
        // Four bytes a pixel whatever the texture's own format: 200 x 100 needs 80000 bytes.
        pixels.resize(size_t(width) * size_t(height) * 4);
    } catch (const std::bad_alloc&) {
        logFormat(kTag, "no memory to read back a %d x %d render texture", width, height);
        return false;
    }
    begin();
    // Rows are packed without gaps, giving the width * 4 stride that padToTextureSize() counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    end();
    return true;
}

RefPtr<Image> RenderTexture::newImage(bool flipped) {
    // Only a notice: the read goes on, and GL delivers the pixels as RGBA.
    if (m_pixelFormat != PixelFormat::RGBA8888) logLine(kTag, "reading back a texture that is not RGBA8888");
    if (!m_texture) return nullptr;
    auto image = makeRef<Image>();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    // Without the pixels the image stays empty: callers look at its data before using it.
    if (!readPixels(pixels, w, h) || !image->initWithRawData(pixels.data(), pixels.size(), w, h, 8))
        return image;
    // glReadPixels() starts with the bottom row, so this puts the top row first.
    if (flipped) image->flipVertical();
    return image;
}

bool RenderTexture::saveToFile(const std::string& path) {
    RefPtr<Image> image = newImage(true);
    // The null test catches only a missing texture. After a failed read the image exists without
    // pixels, and Image::saveToFile() decides the result.
    return image && image->saveToFile(path, false);
}

bool RenderTexture::saveToFile(const std::string& name, ImageFormat format) {
    // `format` is only checked here; what goes on to Image::saveToFile() is the path built from
    // `name`.
    if (format != ImageFormat::JPEG && format != ImageFormat::PNG) {
        logFormat(kTag, "unknown image format %d for %s", static_cast<int>(format), name.c_str());
        return false;
    }
    RefPtr<Image> image = newImage(true);
    return image && image->saveToFile(FileUtils::getInstance()->getWritablePath() + name, true);
}

// Reads the pixels while the frame buffer still exists, hands them to the registry and only then
// deletes the frame buffer.
void RenderTexture::handleComeToBackground() {
    // Without a frame buffer the pixels were kept already (a second notice of the same background).
    if (!m_texture || !m_fbo) return;
    TextureReloadRegistry* registry = TextureReloadRegistry::getInstance();
    // The new copy is made before it replaces the last one; without it the texture has no source
    // at all and comes back empty rather than from pixels that are no longer its own.
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (readPixels(pixels, w, h) && padToTextureSize(pixels, w, h)) {
        // RGBA8888 is given rather than m_pixelFormat because that is the layout readPixels()
        // produces.
        registry->setRawData(m_texture.get(), std::move(pixels), PixelFormat::RGBA8888,
                             m_texture->getPixelsWide(), m_texture->getPixelsHigh(),
                             m_texture->getContentSizeInPixels());
    } else {
        logLine(kTag, "the drawing could not be kept for the background; it comes back empty");
        registry->clearSource(m_texture.get());
    }
    // Done whether or not the copy worked: the 0 left in m_fbo is what makes
    // handleComeToForeground() build a new one.
    deleteFramebuffer();
}

// Widens the rows to the texture's stride and fills the remainder with zeros. For 300 x 200
// content in a 512 x 256 texture, 1200 bytes of each row go to offsets 2048 apart, and the last 56
// rows stay transparent.
bool RenderTexture::padToTextureSize(std::vector<uint8_t>& pixels, int width, int height) const {
    // The registry rebuilds the texture at its padded size; rows are in upload order (bottom first),
    // as glReadPixels gives them.
    const int texW = m_texture->getPixelsWide();
    const int texH = m_texture->getPixelsHigh();
    if (texW == width && texH == height) return true;
    try {
        std::vector<uint8_t> padded(size_t(texW) * size_t(texH) * 4, 0);
        const size_t row = size_t(std::min(width, texW)) * 4;
        for (int y = 0; y < height && y < texH; ++y)
            std::memcpy(padded.data() + size_t(y) * size_t(texW) * 4,
                        pixels.data() + size_t(y) * size_t(width) * 4, row);
        // The swap comes last, so if memory runs out the caller's pixels are unchanged.
        pixels.swap(padded);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Must run after the textures are reloaded, since createFramebuffer() attaches the name the
// texture has at that moment. If it fails, m_fbo stays 0 and later begin() calls draw nothing.
void RenderTexture::handleComeToForeground() {
    // The texture is back with its pixels and filtering; only the frame buffer is new.
    if (!m_texture || m_fbo) return;
    createFramebuffer();
}

} // namespace engine
