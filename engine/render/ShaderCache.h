#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"

#include <map>
#include <string>

namespace engine {

// The engine's named programs: the built-in ones, made on first use, and any a caller adds.
// reloadDefaultShaders() rebuilds every one of them after the GL context was re-created.
class ShaderCache {
  public:
    // Textured, tinted by the vertex colour.
    static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
    // Textured, untinted: an opaque picture drawn as it is (a white vertex colour would change
    // nothing but costs a software rasteriser a multiply per pixel).
    static constexpr const char* kPositionTexture = "ShaderPositionTexture";
    // Alpha-only textures (A8): the vertex colour with the texture's alpha.
    static constexpr const char* kPositionTextureA8Color = "ShaderPositionTextureA8Color";
    // Untextured vertex colours.
    static constexpr const char* kPositionColor = "ShaderPositionColor";

    static ShaderCache* getInstance();
    static void destroyInstance();

    // Null when the key is unknown or its program does not build (logs why).
    GLProgram* programForKey(const std::string& key);
    void addProgram(GLProgram* program, const std::string& key);
    void reloadDefaultShaders();
    // Drops every program (their GL names are deleted when a context is current).
    void purge() { m_programs.clear(); }

  private:
    GLProgram* buildBuiltIn(const std::string& key);
    std::map<std::string, RefPtr<GLProgram>> m_programs;
};

} // namespace engine
