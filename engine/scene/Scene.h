#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows: as large as the window, positioned by its bottom-left
// corner, turning and scaling about its centre.
class Scene : public Node {
  public:
    Scene();
    // Autoreleased.
    static Scene* create();

    // Transition scenes answer true; the director then leaves the notifications of the scenes
    // involved to them.
    virtual bool isTransitionScene() const { return false; }
};

} // namespace engine
