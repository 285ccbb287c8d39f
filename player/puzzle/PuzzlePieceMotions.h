#pragma once

namespace engine {
class FiniteTimeAction;
} // namespace engine

class ActionProperties;
class LumekoObject;

// The two action kinds that exist only for jigsaw pieces: the entrance that brings a waiting
// piece into its slot, and the way back to the slot of a piece let go away from its home.
// Class operations only.
class PuzzlePieceMotions {
  public:
    // The record's appear type chooses where the piece starts (put there at once) and how it comes
    // into its slot in `duration` seconds: at once, moved in from outside one of the window's
    // edges, tumbling in an arc from above or below, or grown from nothing (then the record becomes
    // a scale, for good). Null when the piece is simply put in its slot.
    static engine::FiniteTimeAction* puzzlePieceAppearWidthActionProperties(LumekoObject* piece,
                                                                            ActionProperties* record);
    // A straight move to the piece's slot in `duration` seconds.
    static engine::FiniteTimeAction* actionReturnAppearPosition(LumekoObject* piece,
                                                                ActionProperties* record);
};
