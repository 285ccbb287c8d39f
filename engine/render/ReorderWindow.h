#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The latest quads drawn since the last barrier, each with its bounds and the run (draw call) it
// went into, and the rule that lets a quad which breaks the current run join an earlier run of its
// own kind instead: it then goes in front of every quad after that run's latest one, so it must
// share no point with any of them (touching counts as overlapping). The renderer keeps one for its
// frame; the book checker plays a page's quads through one to tell the renderer's draw calls
// without drawing. Runs are counted from 0 in the order they were made.
class ReorderWindow {
  public:
    struct Bounds {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    // Where a quad goes: at the end of the latest run, into an earlier run (right after the
    // window's quad `after`), or into a new run numbered `run`.
    struct Placement {
        enum class Kind { Latest, Earlier, New };
        Kind kind = Kind::New;
        size_t run = 0;
        size_t after = 0;
    };

    explicit ReorderWindow(size_t capacity) : m_capacity(capacity) {}

    // How many of the latest quads a quad may move in front of; 0 keeps every quad in place.
    void setCapacity(size_t quads) { m_capacity = quads; }
    size_t capacity() const { return m_capacity; }

    // Where a quad with these bounds goes among `runCount` runs, where `isOwnRun(run)` says whether
    // a run draws what the quad draws (texture, blending, program).
    template <class IsOwnRun>
    Placement place(const Bounds& bounds, size_t runCount, IsOwnRun isOwnRun) const {
        if (runCount > 0 && isOwnRun(runCount - 1)) return {Placement::Kind::Latest, runCount - 1, 0};
        if (m_capacity > 0 && runCount > 0) {
            for (size_t i = m_quads.size(); i-- > 0;) {
                if (isOwnRun(m_quads[i].run)) return {Placement::Kind::Earlier, m_quads[i].run, i};
                if (overlap(bounds, m_quads[i].bounds)) break;
            }
        }
        return {Placement::Kind::New, runCount, 0};
    }
    // Notes the quad where `place` put it.
    void record(const Placement& placement, const Bounds& bounds);
    // A barrier (a run added whole, triangles, a flush): no later quad moves in front of what came
    // before it.
    void clear() { m_quads.clear(); }

    static bool overlap(const Bounds& a, const Bounds& b) {
        return !(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY);
    }

  private:
    struct Quad {
        Bounds bounds;
        size_t run = 0;
    };

    size_t m_capacity;
    // In drawing order, at most m_capacity of them.
    std::vector<Quad> m_quads;
};

} // namespace engine
