/*
 * Keeps a shadow copy of some GL state and calls GL only where a request differs from it. The
 * setters compare with the single CachedState behind state(), record the new value and then issue
 * the call. A field marked unknown matches no real request, so the next setter reaches GL;
 * invalidate() puts all fields into that state. Deleting an object also forgets it here, because
 * GL may give its name to a new one.
 */
#include "engine/render/GLStateCache.h"

#include "engine/render/GLCheck.h"

namespace engine {

namespace {

// One GL thread, so plain statics; "unknown" marks state the cache must not trust.
constexpr GLuint kUnknown = 0xffffffffu;

struct CachedState {
    GLuint program = kUnknown;
    GLuint textures[GLStateCache::kMaxTextureUnits];
    int activeUnit = -1;
    GLenum blendSrc = kUnknown;
    GLenum blendDst = kUnknown;
    int blendEnabled = -1;
    uint32_t attribs = kUnknown;

    CachedState() {
        for (GLuint& t : textures)
            t = kUnknown;
    }
};

CachedState& state() {
    static CachedState s;
    return s;
}

} // namespace

void GLStateCache::invalidate() {
    state() = CachedState();
}

void GLStateCache::useProgram(GLuint program) {
    if (state().program == program) return;
    state().program = program;
    GL_CHECK(glUseProgram(program));
}

void GLStateCache::deleteProgram(GLuint program) {
    // If the number stayed cached, a new program given the same name would never be made current.
    if (state().program == program) state().program = kUnknown;
    GL_CHECK(glDeleteProgram(program));
}

void GLStateCache::bindTexture2DN(int unit, GLuint texture) {
    if (unit < 0 || unit >= kMaxTextureUnits) return;
    CachedState& s = state();
    // On a hit the active unit is left alone: with texture 7 already on unit 1 and unit 0 active,
    // a call for (1, 7) leaves unit 0 active.
    if (s.textures[unit] == texture) return;
    s.textures[unit] = texture;
    if (s.activeUnit != unit) {
        s.activeUnit = unit;
        GL_CHECK(glActiveTexture(GL_TEXTURE0 + unit));
    }
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, texture));
}

void GLStateCache::forgetTexture(GLuint texture) {
    for (GLuint& t : state().textures) {
        if (t == texture) t = kUnknown;
    }
}

void GLStateCache::deleteTexture(GLuint texture) {
    forgetTexture(texture);
    GL_CHECK(glDeleteTextures(1, &texture));
}

void GLStateCache::blendFunc(GLenum src, GLenum dst) {
    CachedState& s = state();
    // (GL_ONE, GL_ZERO) simply replaces the destination, which is what GL does with blending off.
    const int enable = (src == GL_ONE && dst == GL_ZERO) ? 0 : 1;
    if (s.blendEnabled != enable) {
        s.blendEnabled = enable;
        if (enable) {
            GL_CHECK(glEnable(GL_BLEND));
        } else {
            GL_CHECK(glDisable(GL_BLEND));
        }
    }
    // The factors survive while blending is off, in GL and here, so returning to the same pair
    // costs only the glEnable().
    if (enable && (s.blendSrc != src || s.blendDst != dst)) {
        s.blendSrc = src;
        s.blendDst = dst;
        GL_CHECK(glBlendFunc(src, dst));
    }
}

void GLStateCache::blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) {
    CachedState& s = state();
    if (s.blendEnabled != 1) {
        s.blendEnabled = 1;
        GL_CHECK(glEnable(GL_BLEND));
    }
    GL_CHECK(glBlendFuncSeparate(srcRGB, dstRGB, srcAlpha, dstAlpha));
    // The cache knows only one pair of factors; these are none it could compare with.
    s.blendSrc = kUnknown;
    s.blendDst = kUnknown;
}

void GLStateCache::enableVertexAttribs(uint32_t flags) {
    CachedState& s = state();
    for (GLuint i = 0; i < kVertexAttribCount; ++i) {
        const uint32_t bit = 1u << i;
        const bool want = (flags & bit) != 0;
        // With 7 cached and 5 requested only slot 1 differs and is disabled; from the unknown
        // state each slot is set explicitly.
        if (s.attribs != kUnknown && ((s.attribs & bit) != 0) == want) continue;
        if (want) {
            GL_CHECK(glEnableVertexAttribArray(i));
        } else {
            GL_CHECK(glDisableVertexAttribArray(i));
        }
    }
    s.attribs = flags;
}

GLuint GLStateCache::currentProgram() {
    // 0 stands for both "no program" and "not known".
    return state().program == kUnknown ? 0 : state().program;
}

GLuint GLStateCache::boundTexture(int unit) {
    if (unit < 0 || unit >= kMaxTextureUnits) return 0;
    GLuint t = state().textures[unit];
    return t == kUnknown ? 0 : t;
}

} // namespace engine
