/*
 * Collects quads and triangles into runs that share a texture name, blend function, program and
 * mode, then uploads and draws them together. The add methods append vertices, and indices for
 * triangles, and commandFor() opens a run when the key changes. A single quad may instead be
 * slipped into an earlier run that the reorder window picks. flush() turns each non-empty run into
 * one draw call, or hashes the runs in a fingerprint-only renderer, then empties the buffers. A
 * change of projection flushes first, because one projection applies to a whole flush.
 */
#include "engine/render/Renderer.h"

#include "engine/render/GLCheck.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace engine {

Renderer::Renderer() {
    m_vertices.reserve(4096);
    m_indices.reserve(6144);
}

// Sets the hash to its starting value, so that the first flush folds into the same state as one
// after resetFingerprint().
Renderer::Renderer(FingerprintOnly) : Renderer() {
    m_fingerprintOnly = true;
    resetFingerprint();
}

Renderer::~Renderer() {
    // The GL objects go with the context; deleting them here could hit a context that is gone.
}

// Flushes before zeroing the count, so draws left over from earlier are not charged to the new
// frame.
void Renderer::beginFrame() {
    flush();
    m_drawCalls = 0;
}

unsigned Renderer::endFrame() {
    flush();
    return m_drawCalls;
}

// A requested program wins over the texture's format. The result is null when the cache cannot
// supply the program, and the add methods then drop the geometry.
GLProgram* Renderer::programFor(Texture2D* texture, GLProgram* requested) const {
    if (requested) return requested;
    ShaderCache* shaders = ShaderCache::getInstance();
    if (!texture) return shaders->programForKey(ShaderCache::kPositionColor);
    if (texture->getPixelFormat() == PixelFormat::A8)
        return shaders->programForKey(ShaderCache::kPositionTextureA8Color);
    return shaders->programForKey(ShaderCache::kPositionTextureColor);
}

// Returns the run to append to, opening one if the last run's key differs. Call it before
// appending: it may flush, and it takes the new run's start from the current buffer sizes. The
// reference holds only until m_commands next changes. The caller raises `count` itself.
Renderer::Command& Renderer::commandFor(const BatchKey& key, size_t vertexCount) {
    // Up to 3 vertices of padding may go in front of a quad run.
    if (m_vertices.size() + vertexCount + 3 > kMaxVertices) flush();
    if (m_commands.empty() || !(m_commands.back().key == key)) {
        // The static quad indices count in whole quads from the buffer's start, so a run of quads
        // after triangles must begin on a multiple of four.
        if (key.mode == Mode::Quads) m_vertices.resize((m_vertices.size() + 3) / 4 * 4);
        Command command;
        command.key = key;
        command.first = key.mode == Mode::Quads ? m_vertices.size() : m_indices.size();
        m_commands.push_back(command);
    }
    return m_commands.back();
}

namespace {

// Bounds that overlap everything: a corner that is not a number could land anywhere.
bool anyCornerUnbounded(const V2F_C4B_T2F quad[4]) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(quad[i].x) || !std::isfinite(quad[i].y)) return true;
    return false;
}

} // namespace

void Renderer::addQuad(Texture2D* texture, const BlendFunc& blend, const V2F_C4B_T2F quad[4],
                       GLProgram* program) {
    if (!quad) return;
    BatchKey key{texture ? texture->getName() : 0, texture, blend, programFor(texture, program), Mode::Quads};
    if (!key.program) return;
    // Up to 3 vertices of padding may go in front of a quad run.
    if (m_vertices.size() + 4 + 3 > kMaxVertices) flush();
    ReorderWindow::Bounds bounds;
    if (anyCornerUnbounded(quad)) {
        // Comparisons with NaN are false, so min and max would depend on the corner order.
        // Infinite bounds make overlap() true against any other bounds.
        bounds.minX = bounds.minY = -std::numeric_limits<float>::infinity();
        bounds.maxX = bounds.maxY = std::numeric_limits<float>::infinity();
    } else {
        bounds.minX = std::min({quad[0].x, quad[1].x, quad[2].x, quad[3].x});
        bounds.maxX = std::max({quad[0].x, quad[1].x, quad[2].x, quad[3].x});
        bounds.minY = std::min({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
        bounds.maxY = std::max({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
    }
    // For a new run, place() answers with m_commands.size(), which is the index commandFor() then
    // gives the run it pushes, so record() stores the right number.
    const ReorderWindow::Placement placement =
        m_window.place(bounds, m_commands.size(), [&](size_t run) { return m_commands[run].key == key; });
    if (placement.kind == ReorderWindow::Placement::Kind::Earlier) {
        moveIntoRun(placement.run, quad);
    } else {
        Command& command = commandFor(key, 4);
        m_vertices.insert(m_vertices.end(), quad, quad + 4);
        command.count += 4;
    }
    m_window.record(placement, bounds);
}

// With run A at first 0, count 8 and run B at first 8, count 4, a quad for A is inserted at vertex
// 8; A's count becomes 12 and B's first becomes 12.
void Renderer::moveIntoRun(size_t target, const V2F_C4B_T2F quad[4]) {
    // Only quad runs follow the target (any barrier would have emptied the window), so their
    // vertices follow its own without padding and no index refers to them: shifting them by one
    // quad keeps every run whole.
    Command& run = m_commands[target];
    m_vertices.insert(m_vertices.begin() + std::ptrdiff_t(run.first + run.count), quad, quad + 4);
    run.count += 4;
    for (size_t c = target + 1; c < m_commands.size(); ++c)
        m_commands[c].first += 4;
}

void Renderer::addQuads(Texture2D* texture, const BlendFunc& blend, const V2F_C4B_T2F* quads,
                        size_t quadCount, GLProgram* program) {
    if (!quads || quadCount == 0) return;
    BatchKey key{texture ? texture->getName() : 0, texture, blend, programFor(texture, program), Mode::Quads};
    if (!key.program) return;
    // In pieces that always fit one flush's buffer, however full it already is.
    constexpr size_t kPiece = kMaxQuads / 2;
    // 10000 quads go in as 4096, 4096 and 1808. The run is looked up again for each piece because
    // commandFor() may have flushed the previous one.
    for (size_t done = 0; done < quadCount;) {
        const size_t n = std::min(kPiece, quadCount - done);
        Command& command = commandFor(key, n * 4);
        m_vertices.insert(m_vertices.end(), quads + done * 4, quads + (done + n) * 4);
        command.count += n * 4;
        done += n;
    }
    // A run added whole (a particle system's frame) is drawn in its own order: a barrier.
    m_window.clear();
}

void Renderer::addTriangles(Texture2D* texture, const BlendFunc& blend, const V2F_C4B_T2F* vertices,
                            size_t vertexCount, const uint16_t* indices, size_t indexCount,
                            GLProgram* program) {
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0 || vertexCount > kMaxVertices) return;
    BatchKey key{texture ? texture->getName() : 0, texture, blend, programFor(texture, program),
                 Mode::Triangles};
    if (!key.program) return;
    Command& command = commandFor(key, vertexCount);
    // Read after commandFor(), which may have emptied the buffer. At most 32768 vertices are held,
    // so base plus a valid index is at most 32767 and fits 16 bits. With base 8 and 4 vertices,
    // index 2 becomes 10 and index 9 becomes 8.
    const auto base = uint16_t(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i) {
        // Indices past the vertices given would read another node's geometry.
        m_indices.push_back(indices[i] < vertexCount ? uint16_t(base + indices[i]) : base);
    }
    command.count += indexCount;
    // Triangles index the vertices where they lie: nothing may move across them.
    m_window.clear();
}

void Renderer::addColorQuad(const BlendFunc& blend, const Point corners[4], const Color4B colors[4]) {
    // Two triangles sharing the edge from corner 1 to corner 2, the same split as the static quad
    // indices. Going through addTriangles() makes this quad a barrier too.
    static const uint16_t kIndices[6] = {0, 1, 2, 1, 3, 2};
    V2F_C4B_T2F v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i].x;
        v[i].y = corners[i].y;
        v[i].color = colors[i];
    }
    addTriangles(nullptr, blend, v, 4, kIndices, 6);
}

void Renderer::ensureGLObjects() {
    // The three names are made together and zeroed together, so testing one stands for all.
    if (m_vertexBuffer) return;
    GL_CHECK(glGenBuffers(1, &m_vertexBuffer));
    GL_CHECK(glGenBuffers(1, &m_indexBuffer));
    GL_CHECK(glGenBuffers(1, &m_quadIndexBuffer));
    std::vector<uint16_t> quadIndices(kMaxQuads * 6);
    for (size_t q = 0; q < kMaxQuads; ++q) {
        // Quad 2 has b = 8 and gets 8, 9, 10, 9, 11, 10. The last quad, 8191, starts at 32764, so
        // its highest index is 32767.
        const auto b = uint16_t(q * 4);
        uint16_t* out = quadIndices.data() + q * 6;
        out[0] = b;
        out[1] = uint16_t(b + 1);
        out[2] = uint16_t(b + 2);
        out[3] = uint16_t(b + 1);
        out[4] = uint16_t(b + 3);
        out[5] = uint16_t(b + 2);
    }
    GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndexBuffer));
    GL_CHECK(glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndices.size() * sizeof(uint16_t)),
                          quadIndices.data(), GL_STATIC_DRAW));
}

namespace {

// FNV-1a, 64 bits.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
void fold(uint64_t& hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
}
// Hashes the raw bytes, so use it only for types without padding; an array passed by reference is
// hashed whole.
template <class T> void foldValue(uint64_t& hash, const T& value) {
    fold(hash, &value, sizeof(value));
}

} // namespace

void Renderer::resetFingerprint() {
    m_fingerprint = kFnvOffset;
}

// The program goes in as its address, so fingerprints compare only within one process. The texture
// is read here, not when the geometry was added, so it must still exist at the flush.
void Renderer::foldIntoFingerprint() {
    uint64_t& h = m_fingerprint;
    foldValue(h, m_projection.m);
    for (const Command& command : m_commands) {
        foldValue(h, command.key.textureName);
        foldValue(h, command.key.texture ? command.key.texture->getContentVersion() : 0);
        foldValue(h, command.key.blend.src);
        foldValue(h, command.key.blend.dst);
        foldValue(h, command.key.program);
        foldValue(h, command.key.mode);
        foldValue(h, command.first);
        foldValue(h, command.count);
    }
    // The vertices field by field: padding between them holds nothing that is drawn.
    for (const V2F_C4B_T2F& v : m_vertices) {
        const float xyuv[4] = {v.x, v.y, v.u, v.v};
        const uint8_t rgba[4] = {v.color.r, v.color.g, v.color.b, v.color.a};
        foldValue(h, xyuv);
        foldValue(h, rgba);
    }
    fold(h, m_indices.data(), m_indices.size() * sizeof(uint16_t));
}

// The window is emptied first because its quads name runs by their index in m_commands, which is
// cleared on both paths. The fingerprint path returns before any GL call, so it leaves the draw
// count at 0.
void Renderer::flush() {
    m_window.clear();
    if (m_fingerprintOnly && !m_commands.empty()) foldIntoFingerprint();
    if (m_commands.empty() || m_fingerprintOnly) {
        m_commands.clear();
        m_vertices.clear();
        m_indices.clear();
        return;
    }
    ensureGLObjects();
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer));
    GL_CHECK(glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(V2F_C4B_T2F)),
                          m_vertices.data(), GL_STREAM_DRAW));
    if (!m_indices.empty()) {
        GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer));
        GL_CHECK(glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * sizeof(uint16_t)),
                              m_indices.data(), GL_STREAM_DRAW));
    }
    const auto stride = GLsizei(sizeof(V2F_C4B_T2F));
    // The attribute pointers are offsets into the buffer bound to GL_ARRAY_BUFFER at this moment,
    // so the vertex buffer must be bound first. One setup serves all runs, since they share that
    // buffer.
    GL_CHECK(glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, x))));
    GL_CHECK(glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                   reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, color))));
    GL_CHECK(glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, u))));
    // Starts at 0, which is no buffer made here, so the first run binds its index buffer whatever
    // the uploads above left bound.
    GLuint boundIndices = 0;
    for (const Command& command : m_commands) {
        if (command.count == 0) continue;
        GLProgram* program = command.key.program;
        program->use();
        program->setUniformMVP(m_projection);
        GLStateCache::blendFunc(command.key.blend);
        if (command.key.texture) GLStateCache::bindTexture2D(command.key.textureName);
        GLStateCache::enableVertexAttribs(command.key.texture
                                              ? kVertexAttribFlagPosColorTex
                                              : (kVertexAttribFlagPosition | kVertexAttribFlagColor));
        const bool quads = command.key.mode == Mode::Quads;
        const GLuint indexBuffer = quads ? m_quadIndexBuffer : m_indexBuffer;
        if (boundIndices != indexBuffer) {
            GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer));
            boundIndices = indexBuffer;
        }
        // Quads index the static quad list from the command's first quad on.
        const size_t firstIndex = quads ? command.first / 4 * 6 : command.first;
        const size_t indexCount = quads ? command.count / 4 * 6 : command.count;
        GL_CHECK(glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT,
                                reinterpret_cast<const void*>(firstIndex * sizeof(uint16_t))));
        ++m_drawCalls;
    }
    // Leave no buffer bound: code drawing from client memory (the GL helpers of the player) expects that.
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, 0));
    GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0));
    m_commands.clear();
    m_vertices.clear();
    m_indices.clear();
}

// Geometry already collected must be drawn with the old matrix, hence the flush before the
// assignment.
void Renderer::setProjection(const Mat4& projection) {
    flush();
    m_projection = projection;
}

void Renderer::pushProjection(const Mat4& projection) {
    flush();
    m_projectionStack.push_back(m_projection);
    m_projection = projection;
}

// With nothing pushed, this still flushes but keeps the current projection.
void Renderer::popProjection() {
    flush();
    if (m_projectionStack.empty()) return;
    m_projection = m_projectionStack.back();
    m_projectionStack.pop_back();
}

// The names are copied and deleted before forgetGLObjects() zeroes them.
void Renderer::releaseGLObjects() {
    const GLuint buffers[3] = {m_vertexBuffer, m_indexBuffer, m_quadIndexBuffer};
    if (m_vertexBuffer) glDeleteBuffers(3, buffers);
    forgetGLObjects();
}

// Geometry not yet flushed is discarded undrawn. The zeroed names make the next drawing flush
// create the buffers again; the projection and its stack stay.
void Renderer::forgetGLObjects() {
    m_vertices.clear();
    m_indices.clear();
    m_commands.clear();
    m_window.clear();
    m_vertexBuffer = m_indexBuffer = m_quadIndexBuffer = 0;
}

} // namespace engine
