/*
 * Keeps the window in drawing order, putting a moved quad right behind `after` and dropping the
 * oldest one when over capacity.
 */
#include "engine/render/ReorderWindow.h"

namespace engine {

void ReorderWindow::record(const Placement& placement, const Bounds& bounds) {
    const Quad quad{bounds, placement.run};
    if (placement.kind == Placement::Kind::Earlier)
        m_quads.insert(m_quads.begin() + std::ptrdiff_t(placement.after + 1), quad);
    else
        m_quads.push_back(quad);
    if (m_quads.size() > m_capacity) m_quads.erase(m_quads.begin());
}

} // namespace engine
