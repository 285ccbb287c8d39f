#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <functional>

namespace engine {

// Converts a point in view coordinates (screen pixels, origin top-left, y down) into GL coordinates
// (design points, origin bottom-left, y up). The GL view provides it; see TouchDispatcher.
using ViewToGLConverter = std::function<Point(const Point&)>;

// One finger on the screen, alive from its down to its up or cancel. Locations are kept in view
// coordinates as the device reported them and in GL coordinates as converted at that moment.
class Touch : public Ref {
  public:
    explicit Touch(int id = 0) : m_id(id) {}

    int getID() const { return m_id; }

    // GL (design) coordinates.
    Point getLocation() const { return m_point; }
    Point getPreviousLocation() const { return m_prevPoint; }
    Point getStartLocation() const { return m_startPoint; }
    Point getDelta() const { return m_point - m_prevPoint; }

    // View coordinates (screen pixels, y down).
    Point getLocationInView() const { return m_viewPoint; }
    Point getPreviousLocationInView() const { return m_prevViewPoint; }
    Point getStartLocationInView() const { return m_startViewPoint; }

    // First report of this touch: current, previous and start locations all become the point.
    void setTouchStart(const Point& viewPoint, const ViewToGLConverter& toGL);
    // A later report: the current location becomes the previous one.
    void setTouchMove(const Point& viewPoint, const ViewToGLConverter& toGL);

  private:
    int m_id;
    Point m_viewPoint, m_prevViewPoint, m_startViewPoint;
    Point m_point, m_prevPoint, m_startPoint;
};

} // namespace engine
