#pragma once

#include "engine/base/Types.h"
#include "player/document/ActionList.h"
#include "player/puzzle/PPI.h"

class ActionProperties;

// The action records that make a jigsaw piece play: it jumps to its slot, shrinks and tilts; a
// first finger grows, straightens and lifts it; let go away from home it goes back to its slot
// (with the fail sound); let go at home it snaps in, settles with the success sound and a burst,
// and its last record reports it placed. The runner, the factory and the drag logic play them
// like any book's actions. Keeps no state.
class PuzzlePieceScript {
  public:
    // Tags of a source's pieces and shadows: the source's tag plus these plus the cell.
    static constexpr int kPieceTagOffset = 1000000;
    static constexpr int kShadowTagOffset = 2000000;
    // Piece states: new, loose, fitted, homing and placed, settled.
    static constexpr int kStateNew = 1;
    static constexpr int kStateLoose = 2;
    static constexpr int kStateFitted = 3;
    static constexpr int kStatePlaced = 4;
    static constexpr int kStateSettled = 5;

    // What one piece's script is made from. Points are authored (top-left origin, y down).
    struct Piece {
        int sourceTag = 0;
        int zBase = 0;
        // The source's own depth: a placed piece goes back to it.
        int sourceDepth = 0;
        PPI ppi;
        // The slot it is spread to, or the parking point when it waits.
        engine::Point spreadPoint;
        // The source's rotation: the piece's when placed.
        float rotation = 0;
        engine::Point home;
        // The piece picture's rectangle: two cells by two.
        engine::Rect frameRect;
        // Where a drop counts as home (before the puzzle's tolerance).
        engine::Rect homeBox;
    };

    // The piece's records, in the order they are matched. Draws one random number (the tilt).
    static ActionList createPuzzlePieceActionProperties(const ActionProperties& puzzle, const Piece& piece);
    // A particle record bursting on a placed piece, in the puzzle's colours; variant 1 to 5 picks
    // the note picture of the notes preset. The caller owns it.
    static ActionProperties* createParticleAction(const ActionProperties& puzzle, int variant);
    // The burst of a placed piece: as many particle records as its preset has pictures.
    static void appendParticleBursts(ActionList& script, const ActionProperties& puzzle, const Piece& piece);

    // The tilt of a loose piece: 11 to 19 or -20 to -10 degrees, from one random number.
    static float randomTilt();
};
