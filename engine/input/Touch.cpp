/*
 * Updates a touch's positions in view and GL coordinates on each report; without a converter the
 * view point also serves as the GL point.
 */
#include "engine/input/Touch.h"

namespace engine {

namespace {
Point convert(const Point& p, const ViewToGLConverter& toGL) {
    return toGL ? toGL(p) : p;
}
} // namespace

void Touch::setTouchStart(const Point& viewPoint, const ViewToGLConverter& toGL) {
    m_viewPoint = m_prevViewPoint = m_startViewPoint = viewPoint;
    m_point = m_prevPoint = m_startPoint = convert(viewPoint, toGL);
}

void Touch::setTouchMove(const Point& viewPoint, const ViewToGLConverter& toGL) {
    // Saved before the new point overwrites it; the other order would make getDelta() zero.
    m_prevViewPoint = m_viewPoint;
    m_prevPoint = m_point;
    m_viewPoint = viewPoint;
    m_point = convert(viewPoint, toGL);
}

} // namespace engine
