#pragma once

#include "engine/base/Types.h"

// What one jigsaw piece looks like: the kind of each of its edges, its cell and knob style, and
// how its picture is composed. A plain record copied by value; every piece and shadow keeps one.
struct PPI {
    // Edge kinds: the knob sticks out of the piece, is cut into it, or the edge is straight (the
    // border of the picture).
    static constexpr int kKnobOut = 1;
    static constexpr int kKnobIn = -1;
    static constexpr int kStraight = 0;

    int left = kStraight;
    int top = kStraight;
    int right = kStraight;
    int bottom = kStraight;
    // The puzzle's hint opacity times 255; nothing draws with it.
    int opacity = 20;
    // The cell: row x columns + column, rows counted from the top.
    int index = 0;
    // Knob style: 0 circular, 1 dome, 2 S-curve; any other value draws as 0.
    int shape = 0;
    // The picture being made is a piece's drop shadow.
    bool isShadow = false;
    // Only the outline is composed, not the picture.
    bool outlineOnly = false;
    engine::Color4F outlineColor;
};
