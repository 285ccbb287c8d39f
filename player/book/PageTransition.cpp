#include "player/book/PageTransition.h"

#include "engine/scene/Scene.h"

namespace {
// Per kind: whether the two page scenes draw unclipped while it runs (the transitions that draw
// the scenes into textures or tiles must see all of them).
constexpr bool kNoClip[PageTransition::kKindCount] = {
    false, false, false, false, false, // none, move-in left, right, top, bottom
    false, false, false, false,        // slide-in left, right, top, bottom
    false,                             // shrink-grow
    true,                              // cross-fade
    false,                             // none ("fadecolor")
    true,  true,  true,  true,  true,  // turn-off tiles, tile fades TR / BL, row fades down / up
    false, false,                      // radial wipes clockwise, counter-clockwise
    false, false,                      // split columns, split rows
    false, false,                      // roto-zoom, jump-zoom
    true,                              // page turn
};
} // namespace

bool PageTransition::isNoClip(int kind) {
    return kind >= 0 && kind < kKindCount && kNoClip[kind];
}

engine::Scene* PageTransition::sceneForTransition(int kind, float duration, engine::Scene* scene,
                                                  bool backwards) {
    // The engine's transition scenes plug in here; until they exist every kind replaces at once.
    (void)kind;
    (void)duration;
    (void)backwards;
    return scene;
}
