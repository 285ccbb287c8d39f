/*
 * Builds a GL program from two shader sources and keeps it ready to draw. The two init methods and
 * reload() all end in takeOver(), which stores the name and looks up its uniforms; the first and
 * last get there through build() and link(). link() works on its arguments alone, so a program can
 * be linked elsewhere and handed to initWithLinked(). Binding and deleting go through
 * GLStateCache, which has to know which program is current. Call use() before setUniformMVP(), as
 * GL writes uniforms to the current program.
 */
#include "engine/render/GLProgram.h"

#include "engine/base/Log.h"
#include "engine/render/GLCheck.h"
#include "engine/render/GLStateCache.h"

#include <vector>

namespace engine {

GLProgram::~GLProgram() {
    if (m_program) GLStateCache::deleteProgram(m_program);
}

GLProgram* GLProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    auto* program = new GLProgram();
    if (!program->initWithSources(vertexSource, fragmentSource)) {
        program->release();
        return nullptr;
    }
    program->autorelease();
    return program;
}

bool GLProgram::initWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    m_vertexSource = vertexSource;
    m_fragmentSource = fragmentSource;
    // The earlier program goes before the new build starts, so a failed build leaves the name 0,
    // not the old program.
    if (m_program) {
        GLStateCache::deleteProgram(m_program);
        m_program = 0;
    }
    return build();
}

bool GLProgram::reload() {
    // In a new context GLStateCache::invalidate() must have run before this: GL may hand out the
    // old number again, and takeOver() would then skip glUseProgram() as redundant.
    m_program = 0;
    return build();
}

GLuint GLProgram::compile(GLenum type, const std::string& source, std::string& why) {
    GLuint shader = glCreateShader(type);
    if (!shader) {
        why = "glCreateShader failed (no GL context?)";
        return 0;
    }
    const char* text = source.c_str();
    GL_CHECK(glShaderSource(shader, 1, &text, nullptr));
    GL_CHECK(glCompileShader(shader));
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra byte keeps the text terminated: a length of 120 gives 121 zeroed bytes, and a
        // length of 0 gives 2, which read as an empty string.
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1) + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        why = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
              " shader does not compile: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint GLProgram::link(const std::string& vertexSource, const std::string& fragmentSource, std::string& why) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, why);
    // The fragment shader is not tried after a vertex failure, so `why` keeps the first error.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, why) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    GL_CHECK(glAttachShader(program, vs));
    GL_CHECK(glAttachShader(program, fs));
    // Attribute slots take effect only at link time, so they must be bound before glLinkProgram().
    GL_CHECK(glBindAttribLocation(program, kVertexAttribPosition, kAttributeNamePosition));
    GL_CHECK(glBindAttribLocation(program, kVertexAttribColor, kAttributeNameColor));
    GL_CHECK(glBindAttribLocation(program, kVertexAttribTexCoords, kAttributeNameTexCoord));
    GL_CHECK(glLinkProgram(program));
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1) + 1, '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        why = std::string("program does not link: ") + log.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool GLProgram::build() {
    std::string why;
    const GLuint program = link(m_vertexSource, m_fragmentSource, why);
    if (!program) {
        logLine("GLProgram", why);
        return false;
    }
    takeOver(program);
    return true;
}

void GLProgram::initWithLinked(const std::string& vertexSource, const std::string& fragmentSource,
                               GLuint linked) {
    if (m_program) GLStateCache::deleteProgram(m_program);
    m_vertexSource = vertexSource;
    m_fragmentSource = fragmentSource;
    takeOver(linked);
}

void GLProgram::takeOver(GLuint program) {
    // A freshly linked program does not hold the last matrix, so the next setUniformMVP() has to
    // upload even an equal one.
    m_mvpValid = false;
    m_program = program;
    m_uniformMVP = glGetUniformLocation(program, kUniformNameMVP);
    m_uniformTexture = glGetUniformLocation(program, kUniformNameTexture);
    if (m_uniformTexture >= 0) {
        // glUniform1i() writes to the current program, so this one is made current first, and it
        // stays so afterwards. The sampler reads texture unit 0, the unit bindTexture2D() binds
        // to.
        GLStateCache::useProgram(program);
        GL_CHECK(glUniform1i(m_uniformTexture, 0));
    }
}

void GLProgram::use() {
    GLStateCache::useProgram(m_program);
}

GLint GLProgram::getUniformLocation(const char* name) const {
    return m_program ? glGetUniformLocation(m_program, name) : -1;
}

void GLProgram::setUniformMVP(const Mat4& mvp) {
    if (m_uniformMVP < 0) return;
    if (m_mvpValid && m_lastMVP == mvp) return;
    m_lastMVP = mvp;
    m_mvpValid = true;
    GL_CHECK(glUniformMatrix4fv(m_uniformMVP, 1, GL_FALSE, mvp.m));
}

} // namespace engine
