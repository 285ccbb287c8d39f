#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Mat4.h"

#include <GLES2/gl2.h>
#include <string>

namespace engine {

// One linked GLES2 program. Attribute names a_position, a_color and a_texCoord are bound to the
// engine's vertex slots; u_mvp (matrix) and u_texture (sampler) are looked up when present. The
// sources are kept so the program can be rebuilt after the GL context is lost.
class GLProgram : public Ref {
  public:
    static constexpr const char* kAttributeNamePosition = "a_position";
    static constexpr const char* kAttributeNameColor = "a_color";
    static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
    static constexpr const char* kUniformNameMVP = "u_mvp";
    static constexpr const char* kUniformNameTexture = "u_texture";

    GLProgram() = default;
    ~GLProgram() override;

    // Autoreleased; null when a shader fails to compile or the program fails to link (logs why).
    static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);

    // false when compiling or linking fails; the log says which and why.
    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    // Takes over `linked`, a program linked from these sources by link() (in this context or one
    // sharing its objects).
    void initWithLinked(const std::string& vertexSource, const std::string& fragmentSource, GLuint linked);
    // Compiles and links the sources with the engine's attribute slots: the program's name, or 0
    // with why in `why` (not logged, so that it may run on another thread).
    static GLuint link(const std::string& vertexSource, const std::string& fragmentSource, std::string& why);
    // Compiles the kept sources again into a new program. The old name is dropped without deleting
    // it: after a context loss it belongs to nobody (or to somebody else).
    bool reload();

    void use();
    GLuint getProgram() const { return m_program; }
    GLint getUniformLocation(const char* name) const;
    GLint getMVPLocation() const { return m_uniformMVP; }

    // Uploads the matrix unless the program already holds this very value.
    void setUniformMVP(const Mat4& mvp);

  private:
    bool build();
    void takeOver(GLuint program);
    static GLuint compile(GLenum type, const std::string& source, std::string& why);

    std::string m_vertexSource;
    std::string m_fragmentSource;
    GLuint m_program = 0;
    GLint m_uniformMVP = -1;
    GLint m_uniformTexture = -1;
    Mat4 m_lastMVP;
    bool m_mvpValid = false;
};

} // namespace engine
