#pragma once

#include "engine/base/Ref.h"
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

    GLuint getName() const { return m_name; }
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

  private:
    bool upload(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh);
    void applyTexParameters();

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

    friend class TextureReloadRegistry;
};

} // namespace engine
