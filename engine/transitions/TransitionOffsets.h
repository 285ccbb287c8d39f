#pragma once

#include "engine/base/Types.h"
#include "engine/transitions/TransitionEdge.h"

namespace engine {

// Where a window-sized scene sits when it lies just beyond the given edge.
inline Point offscreenOffset(TransitionEdge edge, const Size& win) {
    switch (edge) {
    case TransitionEdge::Left:
        return Point(-win.width, 0);
    case TransitionEdge::Right:
        return Point(win.width, 0);
    case TransitionEdge::Top:
        return Point(0, win.height);
    case TransitionEdge::Bottom:
        return Point(0, -win.height);
    }
    return Point(0, 0);
}

} // namespace engine
