#pragma once

#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The lower bound of drawing quads on this GL: the quads uploaded in one buffer and drawn with the
// engine's textured program in as few draw calls as their textures allow, with no engine code
// between (the benchmarks' hand-written loop).
class HandWrittenQuads {
  public:
    void add(const engine::V2F_C4B_T2F quad[4]) { m_vertices.insert(m_vertices.end(), quad, quad + 4); }
    size_t quadCount() const { return m_vertices.size() / 4; }

    // One draw call per run: `runs` gives each run's texture name and number of quads, in order.
    void draw(const std::vector<std::pair<GLuint, size_t>>& runs) {
        using namespace engine;
        prepare();
        GLProgram* program = ShaderCache::getInstance()->programForKey(ShaderCache::kPositionTextureColor);
        glUseProgram(program->getProgram());
        glUniformMatrix4fv(program->getMVPLocation(), 1, GL_FALSE,
                           Director::getInstance()->getRenderer()->getProjection().m);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(V2F_C4B_T2F)), m_vertices.data(),
                     GL_STREAM_DRAW);
        const auto stride = GLsizei(sizeof(V2F_C4B_T2F));
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, color)));
        glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, u)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        size_t first = 0;
        for (const auto& [texture, quads] : runs) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(uintptr_t(first * 6 * 2)));
            first += quads;
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // The engine's state cache did not see any of this.
        GLStateCache::invalidate();
    }

  private:
    void prepare() {
        if (m_vertexBuffer) return;
        std::vector<uint16_t> indices;
        for (size_t q = 0; q < quadCount(); ++q) {
            const auto b = uint16_t(q * 4);
            for (uint16_t k : {0, 1, 2, 1, 3, 2})
                indices.push_back(uint16_t(b + k));
        }
        glGenBuffers(1, &m_vertexBuffer);
        glGenBuffers(1, &m_indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    std::vector<engine::V2F_C4B_T2F> m_vertices;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
};
