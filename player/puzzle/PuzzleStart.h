#pragma once

#include "engine/base/Types.h"

#include <string>

namespace engine {
class FiniteTimeAction;
} // namespace engine

class ActionProperties;
class LumekoObject;
class LumekoPage;
class LumekoSprite;

// The start of a jigsaw puzzle (the puzzle action): the source picture becomes a faint grey hint
// with the outlines of its pieces, and the pieces, each with its script, its outline and maybe a
// shadow, are put on the page and sent to the slots of the spread object (or to wait off the page
// when there are fewer slots than pieces). Class operations only. GL thread only.
class PuzzleStart {
  public:
    // Every piece costs render targets (its picture, its outline, maybe its shadow): a finer cut
    // is refused.
    static constexpr int kMostColumns = 32;
    static constexpr int kMostRows = 32;
    // Where a piece that has no slot waits, authored.
    static constexpr float kParkingX = 999999;
    static constexpr float kParkingY = 999999;

    // Starts the puzzle unless the record runs already; builds no engine action. A puzzle that
    // cannot start (no such spread object, no slots or cells, a cut too fine, a piece that cannot
    // be made) changes nothing on the page and says why in the log.
    static engine::FiniteTimeAction* bePuzzleActionProperties(LumekoObject* target, ActionProperties* puzzle);

    // Why the puzzle cannot start on the source, or empty when it can.
    static std::string refusal(LumekoSprite* source, const ActionProperties& puzzle);

  private:
    static bool cut(LumekoSprite* source, ActionProperties* puzzle, LumekoSprite* spread, int zBase);
};
