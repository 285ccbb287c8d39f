#pragma once

struct PageCheck;

// A jigsaw puzzle whose pieces have nowhere to go ("no-spread"): its pieceSpreadId names no
// element of the page, or one the player cannot spread pieces over (the slots are cut from the
// picture of an image, animated sprite, text or canvas), so the puzzle never starts.
class PuzzleRule {
  public:
    static void check(PageCheck& page);
};
