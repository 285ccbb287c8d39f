#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class SharedGLContext;

// The engine's named programs: the built-in ones, made on first use (or linked ahead on another
// thread, precompileBuiltIns()), and any a caller adds. reloadDefaultShaders() rebuilds every one
// of them after the GL context was re-created.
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

    ShaderCache();
    ~ShaderCache();
    static ShaderCache* getInstance();
    static void destroyInstance();

    // Links the built-in programs on a thread of its own in a context sharing the current one's
    // objects, while the GL thread goes on (a software driver takes tens of milliseconds for the
    // first program of a context); the first program asked for waits for them. Does nothing where
    // no such context can be made: each program is then made on first use as before.
    void precompileBuiltIns();

    // Null when the key is unknown or its program does not build (logs why).
    GLProgram* programForKey(const std::string& key);
    void addProgram(GLProgram* program, const std::string& key);
    void reloadDefaultShaders();
    // Drops every program (their GL names are deleted when a context is current).
    void purge();

  private:
    GLProgram* buildBuiltIn(const std::string& key);
    // Waits for the programs linked ahead; `adopt`: they become this context's, else they are let
    // go (after a context loss they belong to nobody).
    void finishPrecompile(bool adopt);
    std::map<std::string, RefPtr<GLProgram>> m_programs;
    std::unique_ptr<SharedGLContext> m_precompile;
    // Filled by the precompiling thread, read once it has finished.
    std::map<std::string, GLuint> m_linkedAhead;
};

} // namespace engine
