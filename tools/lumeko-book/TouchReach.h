#pragma once

#include "tools/lumeko-book/PageLayout.h"

// Whether the touch dispatcher can ever hand an element a touch, from what the element is and how
// it starts: the dispatcher offers touches only to images that have actions and to canvases, and
// a touch misses a picture drawn at opacity 0, one scaled to nothing, and one tested pixel by
// pixel whose every pixel is transparent. What lies above an element is the touch rule's business.
class TouchReach {
  public:
    enum class Why {
        // Touches can reach it.
        Reaches,
        // The player does not make it (its picture is missing or does not decode): the file's own
        // problem says so, and nothing more is said of it.
        NotMade,
        // Animated sprites, texts, videos, sensors: the dispatcher never offers them a touch.
        NotATarget,
        // Drawn at opacity 0, and no fade of the page raises it.
        Invisible,
        // Its scale (or a parent's) is 0, and no action of the page changes it.
        ScaledToNothing,
        // Tested pixel by pixel ("transparenttouch") and every pixel is fully transparent.
        AllTransparent,
    };

    static Why whyNot(const PageLayout::Element& element);
    // Why it gets no touch, as a finding says it ("is drawn at opacity 0 and no fade raises it").
    static std::string explain(Why why, const PageLayout::Element& element);
    // How an author fixes it.
    static std::string fix(Why why, const PageLayout::Element& element);
};
