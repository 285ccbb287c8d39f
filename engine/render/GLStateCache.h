#pragma once

#include "engine/render/BlendFunc.h"

#include <GLES2/gl2.h>
#include <cstdint>

namespace engine {

// Vertex attribute slots every engine program binds its inputs to.
enum VertexAttrib : GLuint {
    kVertexAttribPosition = 0,
    kVertexAttribColor = 1,
    kVertexAttribTexCoords = 2,
    kVertexAttribCount = 3,
};

// Flags for enableVertexAttribs.
enum VertexAttribFlag : uint32_t {
    kVertexAttribFlagNone = 0,
    kVertexAttribFlagPosition = 1u << kVertexAttribPosition,
    kVertexAttribFlagColor = 1u << kVertexAttribColor,
    kVertexAttribFlagTexCoords = 1u << kVertexAttribTexCoords,
    kVertexAttribFlagPosColorTex =
        kVertexAttribFlagPosition | kVertexAttribFlagColor | kVertexAttribFlagTexCoords,
};

// Remembers the GL state the engine sets most (program, textures per unit, blend function, enabled
// vertex attributes) so redundant calls are skipped. Anyone who changes that state behind its back
// (a host, raw GL code, a new context) must call invalidate().
class GLStateCache {
  public:
    static constexpr int kMaxTextureUnits = 8;

    // Forgets everything; the next call of each kind reaches GL.
    static void invalidate();

    static void useProgram(GLuint program);
    // Forgets the program if it is the current one (call before glDeleteProgram).
    static void deleteProgram(GLuint program);

    static void bindTexture2D(GLuint texture) { bindTexture2DN(0, texture); }
    static void bindTexture2DN(int unit, GLuint texture);
    // Deletes the texture and forgets it in every unit that had it bound.
    static void deleteTexture(GLuint texture);
    // Forgets the texture without a GL call (its name died with a lost context).
    static void forgetTexture(GLuint texture);

    // Blending is switched off for (GL_ONE, GL_ZERO), on otherwise.
    static void blendFunc(GLenum src, GLenum dst);
    static void blendFunc(const BlendFunc& f) { blendFunc(f.src, f.dst); }
    // Blending on, with factors of their own for the alpha channel (strokes drawn into a target
    // keep its alpha premultiplied this way). The next blendFunc() call reaches GL again.
    static void blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha);

    // Enables the attributes whose flag is set and disables the others of the engine's slots.
    static void enableVertexAttribs(uint32_t flags);

    static GLuint currentProgram();
    static GLuint boundTexture(int unit);
};

} // namespace engine
