#pragma once

namespace engine {
class Scene;
}

// The 24 page transitions of a page-change action: each wraps the new page's scene in an engine
// scene transition of the action's duration. Kinds 0 and 11 replace the scene at once; so does a
// transition that cannot start.
class PageTransition {
  public:
    static constexpr int kKindCount = 24;

    // The scene to hand to the director for `kind`; `backwards` turns the page curl (23) back.
    // An unknown kind replaces at once.
    static engine::Scene* sceneForTransition(int kind, float duration, engine::Scene* scene, bool backwards);
    // Whether the page scenes must not clip while this transition runs.
    static bool isNoClip(int kind);
};
