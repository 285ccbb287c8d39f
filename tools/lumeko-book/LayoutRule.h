#pragma once

struct PageCheck;

// Where elements lie and how a finger meets them: hot zones smaller than a finger
// ("small-hot-zone", 44 x 44 points), elements that lie wholly outside the page and that no action
// brings in ("outside-page"), and a drag that shares its finger with a swipe of the same element
// ("drag-swipe": a quick drag also swipes, and the swipe's action fights the drag).
class LayoutRule {
  public:
    // The smallest side of a hot zone a child's finger finds, in points.
    static constexpr float kSmallestHotZone = 44;

    static void check(PageCheck& page);

  private:
    static void checkHotZone(PageCheck& page, int element);
    static void checkOnPage(PageCheck& page, int element);
    static void checkDragAndSwipe(PageCheck& page, int element);
};
