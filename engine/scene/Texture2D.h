#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

#include <GLES2/gl2.h>
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class Image;

// How a texture keeps its pixels on the GPU.
enum class PixelFormat {
    RGBA8888, // 32-bit with alpha (the default)
    RGB888,   // 24-bit, no alpha
    RGB565,   // 16-bit, no alpha
    A8,       // alpha only (drawn in the vertex colour)
};

// A GL texture with its size in pixels and in points. Pixels may be padded to powers of two when
// the GPU cannot take other sizes; maxS / maxT then say how much of the texture holds the picture.
// Every texture is known to the reload registry, which rebuilds it after the GL context is lost.
//
// A texture may also be a region of another one (an atlas, see TextureAtlas): it answers the size,
// format and coordinates of its own picture, but draws with the atlas's GL name, so that sprites of
// different pictures of one atlas batch into one draw. Only what draws maps its coordinates into
// the atlas (glTexCoord). Asking a region for sampling of its own (other filters, mipmaps) moves
// its pixels into a texture of its own first.
class Texture2D : public Ref {
  public:
    Texture2D();
    ~Texture2D() override;

    // Whether textures of any size may be made. Answers the GL context's capability; tests may
    // force power-of-two padding with setNPOTSupported(false).
    static bool supportsNPOT();
    static void setNPOTSupported(bool supported);
    static int bytesPerPixel(PixelFormat format);
    static const char* pixelFormatName(PixelFormat format);

    // Pixels already in `format`, first row at texture coordinate t = 0 (the top of a picture as
    // sprites show it), pixelsWide x pixelsHigh (which
    // must be powers of two when NPOT is unsupported). The data is copied for reloading unless
    // keepForReload is false (the owner then registers its own source). false on a bad size or no
    // GL context; logs why.
    bool initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const Size& contentSizeInPixels, bool keepForReload = true);
    // Converts the image's RGBA pixels to `format`, premultiplies straight alpha and pads to powers
    // of two when needed. The image is retained for reloading.
    bool initWithImage(Image* image, PixelFormat format = PixelFormat::RGBA8888);
    // Replaces every pixel with new ones in the texture's format and size (pixelsWide x pixelsHigh),
    // keeping its GL name: a video's next picture. false when the texture has none.
    bool updateData(const void* data);

    // Pixels around a region that are its own: a frame repeating its edge pixels.
    static constexpr int kRegionBorder = 1;
    // Makes this texture the rectangle (x, y, width, height) of `atlas`'s pixels, measured from the
    // atlas's first row, as a picture of its own of that size (padding is not needed: regions are
    // only made where any size may be). A frame of kRegionBorder pixels around the rectangle must
    // lie within the atlas too: the region fills it when its pixels are written. false for a
    // rectangle outside the atlas.
    bool initAsRegion(Texture2D* atlas, int x, int y, int width, int height);
    bool isRegion() const { return m_atlas.get() != nullptr; }
    // Copies a region's pixels and frame (on the GPU) to (x, y) of another atlas and makes it a
    // region of that one; the old atlas goes when nothing else holds it. false (nothing changed)
    // when it is not a region, the place does not fit or nothing can be copied.
    bool moveToAtlas(Texture2D* atlas, int x, int y);
    // The texture a region lies in; null for a texture of its own.
    Texture2D* getAtlas() const { return m_atlas.get(); }
    int getAtlasX() const { return m_atlasX; }
    int getAtlasY() const { return m_atlasY; }
    // Replaces pixels already in the texture's format, rows from the first, of the rectangle
    // (x, y, width, height) of this texture. A region's pixels are replaced whole (with its frame)
    // or not at all. false when the rectangle does not lie within the texture or there is no GL
    // texture.
    bool updateWithData(const void* data, int x, int y, int width, int height);
    // A point of this texture in texture coordinates (s, t from 0 to 1 over the whole texture)
    // as the GL texture it draws from has it.
    void glTexCoord(float s, float t, float& glS, float& glT) const;

    // The name GL knows the pixels by (the atlas's for a region).
    GLuint getName() const { return m_atlas ? m_atlas->m_name : m_name; }
    PixelFormat getPixelFormat() const { return m_format; }
    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    // The picture's size in pixels (without padding) and in points.
    const Size& getContentSizeInPixels() const { return m_contentSizeInPixels; }
    Size getContentSize() const;
    float getMaxS() const { return m_maxS; }
    float getMaxT() const { return m_maxT; }
    bool hasPremultipliedAlpha() const { return m_premultipliedAlpha; }
    void setPremultipliedAlpha(bool premultiplied) { m_premultipliedAlpha = premultiplied; }
    bool hasAlpha() const { return m_format == PixelFormat::RGBA8888 || m_format == PixelFormat::A8; }
    bool hasMipmaps() const { return m_hasMipmaps; }

    // Nearest-neighbour sampling (pixel art, off-screen targets).
    void setAliasTexParameters();
    // Linear sampling (mipmapped when mipmaps exist).
    void setAntiAliasTexParameters();
    void setTexParameters(GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT);
    // Builds mipmaps; refused with a log line for padded or non-power-of-two sizes.
    void generateMipmap();

    // Deletes the GL texture now (a current context is needed).
    void releaseGLTexture();
    // Forgets the GL name without deleting it: the context that owned it is gone.
    void forgetGLTexture();

    std::string getDescription() const;

    // Bytes of GL texture storage that the live textures of the process hold (a region holds none
    // of its own).
    static size_t getGLBytesInUse();

    // A number that changes whenever the pixels drawn from this texture may have changed (an
    // upload, an update, a draw into it); no two changes of any textures share one. A region
    // answers its atlas's.
    uint64_t getContentVersion() const { return m_atlas ? m_atlas->m_contentVersion : m_contentVersion; }
    // Says that the pixels were changed by drawing into the texture.
    void contentChanged();

  private:
    bool upload(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh);
    void applyTexParameters();
    // Gives a region a GL texture of its own holding its pixels (copied on the GPU) and leaves the
    // atlas; false when no copy can be made.
    bool leaveAtlas();
    // A region's whole picture and the frame around it.
    bool writeRegion(const void* data);
    void setGLBytes(size_t bytes);

    GLuint m_name = 0;
    PixelFormat m_format = PixelFormat::RGBA8888;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    Size m_contentSizeInPixels;
    float m_maxS = 0;
    float m_maxT = 0;
    bool m_premultipliedAlpha = false;
    bool m_hasMipmaps = false;
    GLint m_minFilter = GL_LINEAR;
    GLint m_magFilter = GL_LINEAR;
    GLint m_wrapS = GL_CLAMP_TO_EDGE;
    GLint m_wrapT = GL_CLAMP_TO_EDGE;
    size_t m_glBytes = 0;
    uint64_t m_contentVersion = 0;
    // For a region: the atlas (held) and where its pixels start in it.
    RefPtr<Texture2D> m_atlas;
    int m_atlasX = 0;
    int m_atlasY = 0;

    friend class TextureReloadRegistry;
};

} // namespace engine
