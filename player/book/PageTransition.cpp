/*
 * Turns the numeric transition kind of a page change into the scene the director is to show. Two
 * tables, both indexed by that number, hold what differs per kind: one says whether the page
 * scenes draw unclipped, the other how the new scene is wrapped. The two lookups do not call each
 * other and change no setting of the page scenes, so a caller asks both with the same kind and
 * passes the clipping answer on itself.
 */
#include "player/book/PageTransition.h"

#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/transitions/TransitionCrossFade.h"
#include "engine/transitions/TransitionEdge.h"
#include "engine/transitions/TransitionFadeRows.h"
#include "engine/transitions/TransitionFadeTiles.h"
#include "engine/transitions/TransitionJumpZoom.h"
#include "engine/transitions/TransitionMoveIn.h"
#include "engine/transitions/TransitionPageTurn.h"
#include "engine/transitions/TransitionRadial.h"
#include "engine/transitions/TransitionRotoZoom.h"
#include "engine/transitions/TransitionShrinkGrow.h"
#include "engine/transitions/TransitionSlideIn.h"
#include "engine/transitions/TransitionSplit.h"
#include "engine/transitions/TransitionTurnOffTiles.h"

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

// A kind outside the table answers false, which fits sceneForTransition: such a kind runs no
// transition, so the page keeps its normal clipping.
bool PageTransition::isNoClip(int kind) {
    // The range tests come first because && stops at the first false one; kind 24 or -1 never
    // reaches the table.
    return kind >= 0 && kind < kKindCount && kNoClip[kind];
}

// An entry's position in kMakers is its kind, so entries must stay in the order of kNoClip. A
// table with too few entries still compiles: the rest become null here and false there, so a
// forgotten kind would replace the scene at once and draw clipped.
engine::Scene* PageTransition::sceneForTransition(int kind, float duration, engine::Scene* scene,
                                                  bool backwards) {
    using namespace engine;
    using Make = Scene* (*)(float, Scene*, bool);
    // One maker per kind; null replaces the scene at once.
    static const Make kMakers[kKindCount] = {
        nullptr,
        [](float d, Scene* s, bool) -> Scene* {
            // Kind 1, since the null entry before it takes 0.
            return TransitionMoveIn::create(d, s, TransitionEdge::Left);
        },
        [](float d, Scene* s, bool) -> Scene* {
            return TransitionMoveIn::create(d, s, TransitionEdge::Right);
        },
        [](float d, Scene* s, bool) -> Scene* { return TransitionMoveIn::create(d, s, TransitionEdge::Top); },
        [](float d, Scene* s, bool) -> Scene* {
            return TransitionMoveIn::create(d, s, TransitionEdge::Bottom);
        },
        [](float d, Scene* s, bool) -> Scene* {
            // Kinds 5 to 8 repeat the edge order of kinds 1 to 4: left, right, top, bottom.
            return TransitionSlideIn::create(d, s, TransitionEdge::Left);
        },
        [](float d, Scene* s, bool) -> Scene* {
            return TransitionSlideIn::create(d, s, TransitionEdge::Right);
        },
        [](float d, Scene* s, bool) -> Scene* {
            return TransitionSlideIn::create(d, s, TransitionEdge::Top);
        },
        [](float d, Scene* s, bool) -> Scene* {
            return TransitionSlideIn::create(d, s, TransitionEdge::Bottom);
        },
        [](float d, Scene* s, bool) -> Scene* { return TransitionShrinkGrow::create(d, s); },
        [](float d, Scene* s, bool) -> Scene* { return TransitionCrossFade::create(d, s); },
        nullptr,
        [](float d, Scene* s, bool) -> Scene* { return TransitionTurnOffTiles::create(d, s); },
        [](float d, Scene* s, bool) -> Scene* {
            // Kind 13. Kinds 12 to 16 are the run of tile and row effects marked true in kNoClip.
            return TransitionFadeTiles::create(d, s, TransitionFadeTiles::Toward::TopRight);
        },
        [](float d, Scene* s, bool) -> Scene* {
            return TransitionFadeTiles::create(d, s, TransitionFadeTiles::Toward::BottomLeft);
        },
        [](float d, Scene* s, bool) -> Scene* {
            return TransitionFadeRows::create(d, s, TransitionFadeRows::Toward::Down);
        },
        [](float d, Scene* s, bool) -> Scene* {
            return TransitionFadeRows::create(d, s, TransitionFadeRows::Toward::Up);
        },
        [](float d, Scene* s, bool) -> Scene* {
            // Kind 17; from here to kind 22 the scenes draw clipped again.
            return TransitionRadial::create(d, s, TransitionRadial::Sweep::Clockwise);
        },
        [](float d, Scene* s, bool) -> Scene* {
            return TransitionRadial::create(d, s, TransitionRadial::Sweep::CounterClockwise);
        },
        [](float d, Scene* s, bool) -> Scene* {
            return TransitionSplit::create(d, s, TransitionSplit::Along::Columns);
        },
        [](float d, Scene* s, bool) -> Scene* {
            // Kind 20. Of the three entries that follow, only the last, kind 23, reads the
            // direction flag.
            return TransitionSplit::create(d, s, TransitionSplit::Along::Rows);
        },
        [](float d, Scene* s, bool) -> Scene* { return TransitionRotoZoom::create(d, s); },
        [](float d, Scene* s, bool) -> Scene* { return TransitionJumpZoom::create(d, s); },
        [](float d, Scene* s, bool back) -> Scene* { return TransitionPageTurn::create(d, s, back); },
    };
    // The range tests must precede the table read. Kind 11 passes them and stops at its null
    // entry, while 24 stops at the range; both give back the bare scene. A null scene comes back
    // as null.
    if (!scene || kind < 0 || kind >= kKindCount || !kMakers[kind]) return scene;
    // A transition that cannot start (no GL for its textures, say) still turns the page.
    Scene* wrapped = kMakers[kind](duration, scene, backwards);
    // When the bare scene is returned the duration has no effect.
    return wrapped ? wrapped : scene;
}
