#pragma once

#include "engine/base/Types.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Mat4.h"
#include "engine/render/ReorderWindow.h"

#include <GLES2/gl2.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class GLProgram;
class Texture2D;

// One vertex as every engine program reads it: position in world points, colour, texture coords.
struct V2F_C4B_T2F {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

// The one GLES2 renderer of the engine. Nodes hand it geometry in world points while the scene is
// visited; consecutive geometry with the same texture, blend function and program becomes one draw
// call. Draw calls are issued at flush() or at the end of the frame, all from one upload of the
// vertices (re-filling a buffer between draws makes a software rasteriser wait for the earlier
// ones). Anything that draws with GL directly must flush() first.
class Renderer {
  public:
    Renderer();
    // A renderer that draws nothing: what it would draw at each flush is folded into a
    // fingerprint instead (geometry, textures and their contents, blending, programs, projection),
    // so that a scene visited into it tells whether it would draw the same as before. No GL.
    struct FingerprintOnly {};
    explicit Renderer(FingerprintOnly);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts counting draw calls of a new frame.
    void beginFrame();
    // Flushes and returns the number of draw calls since beginFrame().
    unsigned endFrame();

    // Four corners in the order bottom-left, bottom-right, top-left, top-right. A null program
    // picks the built-in one that fits the texture's pixel format. A quad whose texture breaks the
    // run may join the latest run of its own texture, blending and program among the last quads
    // added, when it overlaps none of the quads it then goes in front of: the picture is the same,
    // with fewer draw calls. Everything else (addQuads, addTriangles, a flush) is a barrier that no
    // quad moves across.
    void addQuad(Texture2D* texture, const BlendFunc& blend, const V2F_C4B_T2F quad[4],
                 GLProgram* program = nullptr);
    // `quadCount` quads, four corners each in the order of addQuad: one run, as for quads added
    // one at a time, collected without a lookup per quad (a particle system's whole frame).
    void addQuads(Texture2D* texture, const BlendFunc& blend, const V2F_C4B_T2F* quads, size_t quadCount,
                  GLProgram* program = nullptr);
    // Indexed triangles; a null texture draws plain vertex colours.
    void addTriangles(Texture2D* texture, const BlendFunc& blend, const V2F_C4B_T2F* vertices,
                      size_t vertexCount, const uint16_t* indices, size_t indexCount,
                      GLProgram* program = nullptr);
    // An untextured quad of one colour (corners in the order of addQuad).
    void addColorQuad(const BlendFunc& blend, const Point corners[4], const Color4B colors[4]);

    // Draws whatever is collected.
    void flush();

    // How many of the latest quads a quad may move in front of to join a run of its own texture;
    // 0 keeps every quad where it was added.
    static constexpr size_t kDefaultReorderWindow = 64;
    void setReorderWindow(size_t quads) { m_window.setCapacity(quads); }
    size_t getReorderWindow() const { return m_window.capacity(); }

    // The projection applied to the world points (set by the director and by off-screen targets).
    const Mat4& getProjection() const { return m_projection; }
    void setProjection(const Mat4& projection);
    void pushProjection(const Mat4& projection);
    void popProjection();

    unsigned getDrawCalls() const { return m_drawCalls; }

    // A fingerprinting renderer's fingerprint of everything flushed since the last reset.
    uint64_t getFingerprint() const { return m_fingerprint; }
    void resetFingerprint();

    // Drops the GL buffers without deleting them: their names died with the old context.
    void forgetGLObjects();
    // Deletes the GL buffers (the context must still be current).
    void releaseGLObjects();

  private:
    enum class Mode { Quads, Triangles };
    struct BatchKey {
        GLuint textureName = 0;
        Texture2D* texture = nullptr;
        BlendFunc blend;
        GLProgram* program = nullptr;
        Mode mode = Mode::Quads;
        bool operator==(const BatchKey& o) const {
            return textureName == o.textureName && blend == o.blend && program == o.program && mode == o.mode;
        }
    };

    // One draw call's share of the frame's buffers: vertices for quads, indices for triangles.
    struct Command {
        BatchKey key;
        size_t first = 0;
        size_t count = 0;
    };

    // All of a flush's vertices go to GL in one upload, so 16-bit indices must reach them all.
    static constexpr size_t kMaxQuads = 8192;
    static constexpr size_t kMaxVertices = kMaxQuads * 4;

    Command& commandFor(const BatchKey& key, size_t vertexCount);
    // Puts the quad at the end of the earlier run `target`.
    void moveIntoRun(size_t target, const V2F_C4B_T2F quad[4]);
    GLProgram* programFor(Texture2D* texture, GLProgram* requested) const;
    void ensureGLObjects();
    void foldIntoFingerprint();

    std::vector<V2F_C4B_T2F> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<Command> m_commands;
    // The latest quads since the last barrier.
    ReorderWindow m_window{kDefaultReorderWindow};
    Mat4 m_projection;
    std::vector<Mat4> m_projectionStack;
    unsigned m_drawCalls = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_quadIndexBuffer = 0;
    GLuint m_indexBuffer = 0;
    bool m_fingerprintOnly = false;
    uint64_t m_fingerprint = 0;
};

} // namespace engine
