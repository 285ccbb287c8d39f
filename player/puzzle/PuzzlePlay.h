#pragma once

class ActionProperties;
class LumekoObject;
class LumekoSprite;

// A running jigsaw puzzle after its start: counting the placed pieces down, calling a waiting
// piece into the slot a placed one freed, finishing the puzzle, taking it apart, and showing the
// frames of animated pieces. Class operations only. GL thread only.
class PuzzlePlay {
  public:
    // The piece-placed branch of the depth callback: the source counts the piece, every object of
    // the page hears that a piece was placed, the next waiting piece comes in. When the last piece
    // is home the puzzle finishes one frame later: the action reporting it and the runner's end
    // callback are still at work on that piece.
    static void piecePlaced(LumekoObject* piece, ActionProperties* record);
    // Removes the pieces, shadows and hints, restores the whole picture at full opacity and white,
    // and moves the source to the puzzle's next state (firing its state-change actions).
    static void completePuzzle(LumekoSprite* source);
    // Takes the source's puzzle apart (nothing when it has none) and lets its record start again.
    static void deleteAllPuzzlePiece(LumekoSprite* source);
    // The page of the puzzle is left: its record may start again when the page is built anew.
    static void puzzlePageWillEnd(LumekoSprite* source);
    // Shows animation frame `frame` (counted from the animation's first frame) on every piece of
    // the source that has frames; a frame not made yet is made now.
    static void setPuzzlePieceDisplayFrame(LumekoSprite* source, int frame);
};
