/*
 * Holds GL programs by name and builds the built-in ones from the sources below when they are
 * first asked for. precompileBuiltIns() can link them ahead on another thread, which writes only
 * m_linkedAhead. finishPrecompile() waits for that thread and either moves its results into
 * m_programs or forgets them, so the methods that change the map call it first.
 */
#include "engine/render/ShaderCache.h"

#include "engine/base/Log.h"
#include "engine/platform/SharedGLContext.h"

#include <memory>
#include <vector>

namespace engine {

namespace {

// The renderer feeds a_position two floats; GL fills in z = 0 and w = 1, so the matrix's
// translation takes effect.
constexpr const char* kVertexPositionTextureColor = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

constexpr const char* kFragmentPositionTextureColor = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// The same precision as the tinted program's, so that both sample alike.
constexpr const char* kFragmentPositionTexture = R"(
precision mediump float;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Only the sample's alpha is used, because an alpha-only texture gives zero for red, green and
// blue.
constexpr const char* kFragmentPositionTextureA8Color = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = vec4(v_color.rgb, v_color.a * texture2D(u_texture, v_texCoord).a);
}
)";

constexpr const char* kVertexPositionColor = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
}
)";

constexpr const char* kFragmentPositionColor = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

struct BuiltInShader {
    const char* key;
    const char* vertex;
    const char* fragment;
};

constexpr BuiltInShader kBuiltIns[] = {
    {ShaderCache::kPositionTextureColor, kVertexPositionTextureColor, kFragmentPositionTextureColor},
    {ShaderCache::kPositionTexture, kVertexPositionTextureColor, kFragmentPositionTexture},
    {ShaderCache::kPositionTextureA8Color, kVertexPositionTextureColor, kFragmentPositionTextureA8Color},
    {ShaderCache::kPositionColor, kVertexPositionColor, kFragmentPositionColor},
};

// Returned by reference so that getInstance() can fill the pointer and destroyInstance() can empty
// it; a later getInstance() makes a new cache.
std::unique_ptr<ShaderCache>& instance() {
    static std::unique_ptr<ShaderCache> cache;
    return cache;
}

} // namespace

ShaderCache::ShaderCache() = default;

// The thread writes through `this`, so it must have ended before the members go.
ShaderCache::~ShaderCache() {
    finishPrecompile(false);
}

ShaderCache* ShaderCache::getInstance() {
    if (!instance()) instance() = std::make_unique<ShaderCache>();
    return instance().get();
}

void ShaderCache::destroyInstance() {
    instance().reset();
}

void ShaderCache::precompileBuiltIns() {
    if (m_precompile) return;
    // Picked on the calling thread, so the worker need not read m_programs while this thread may
    // change it. The pointers stay valid because the table is static.
    std::vector<const BuiltInShader*> missing;
    for (const BuiltInShader& shader : kBuiltIns)
        if (!m_programs.count(shader.key)) missing.push_back(&shader);
    m_precompile = SharedGLContext::start([this, missing] {
        for (const BuiltInShader* shader : missing) {
            std::string why;
            // One that fails is made again on first use, which tells why.
            if (GLuint linked = GLProgram::link(shader->vertex, shader->fragment, why))
                m_linkedAhead[shader->key] = linked;
        }
    });
}

void ShaderCache::finishPrecompile(bool adopt) {
    if (!m_precompile) return;
    // m_linkedAhead has no lock; waiting for the thread is what makes it readable here.
    m_precompile->wait();
    m_precompile.reset();
    for (const auto& [key, linked] : m_linkedAhead) {
        if (!adopt) continue;
        for (const BuiltInShader& shader : kBuiltIns) {
            if (key != shader.key) continue;
            auto program = makeRef<GLProgram>();
            program->initWithLinked(shader.vertex, shader.fragment, linked);
            m_programs[key] = program;
        }
    }
    m_linkedAhead.clear();
}

void ShaderCache::purge() {
    finishPrecompile(false);
    m_programs.clear();
}

GLProgram* ShaderCache::buildBuiltIn(const std::string& key) {
    finishPrecompile(true);
    // Looked up again because the adoption just above may have supplied this very key. A program
    // that fails to build is not stored, so the next request tries again.
    if (auto it = m_programs.find(key); it != m_programs.end()) return it->second.get();
    for (const BuiltInShader& shader : kBuiltIns) {
        if (key != shader.key) continue;
        auto program = makeRef<GLProgram>();
        if (!program->initWithSources(shader.vertex, shader.fragment)) return nullptr;
        m_programs[key] = program;
        return program.get();
    }
    logFormat("ShaderCache", "no program named %s", key.c_str());
    return nullptr;
}

// A program already in the map is returned without waiting for the thread; only a miss goes
// through finishPrecompile().
GLProgram* ShaderCache::programForKey(const std::string& key) {
    auto it = m_programs.find(key);
    if (it != m_programs.end()) return it->second.get();
    return buildBuiltIn(key);
}

void ShaderCache::addProgram(GLProgram* program, const std::string& key) {
    // Adopting first lets the caller's program replace a built-in of the same key; adopted later,
    // the built-in would overwrite it.
    finishPrecompile(true);
    if (program) m_programs[key] = program;
}

void ShaderCache::reloadDefaultShaders() {
    // Programs linked ahead are dropped rather than adopted; a built-in absent from the map is
    // made on its next request.
    finishPrecompile(false);
    for (auto& [key, program] : m_programs) {
        if (!program->reload()) logFormat("ShaderCache", "program %s does not rebuild", key.c_str());
    }
}

} // namespace engine
