#pragma once

#include "engine/base/Types.h"

class ActionProperties;
class LumekoSprite;
struct SpritePuzzleState;

// The pictures of jigsaw pieces cut from an animated sprite: while the source plays a frame of
// its sprite sheet, every piece shows the same frame, cut and outlined alike. A frame's piece
// pictures are made the first time the source shows it, and the pieces of one puzzle make no more
// frames than a memory budget allows (the first frames of the animation; later ones keep the
// piece as it is). Animations that are not cut from one sheet (numbered files, sheets without a
// frame size or columns) leave the pieces still. Class operations only. GL thread only.
class PuzzlePieceFrames {
  public:
    // Render-target bytes the piece frames of one puzzle may take.
    static constexpr double kBudgetBytes = 48.0 * 1024 * 1024;

    // At the start of a puzzle of `pieces` pieces of `pieceSize` points: when the puzzle asks for
    // animated pieces and the source has a sheet animation it may play now, the pieces follow it.
    static void prepare(LumekoSprite* source, const ActionProperties& puzzle, int pieces,
                        engine::Size pieceSize);
    // A new piece of the source: `offset` is its rectangle's origin relative to a frame's origin,
    // in points.
    static void preparePiece(LumekoSprite* source, LumekoSprite* piece, engine::Point offset,
                             engine::Size size);
    // Shows frame `frame` (0: the animation's first) on every piece that has it.
    static void show(LumekoSprite* source, int frame);
    // The frame of the sheet the source shows now, counted from the animation's first; -1 when it
    // shows none of the frames the pieces have.
    static int frameShownBy(const LumekoSprite* source);
    // The puzzle is taken apart.
    static void forget(SpritePuzzleState& source);
};
