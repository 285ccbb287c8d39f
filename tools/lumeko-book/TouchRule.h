#pragma once

struct PageCheck;

// Touch actions that no touch can start. "no-touch": the element never gets a touch at all (the
// dispatcher offers touches only to images and canvases; a picture at opacity 0, scaled to nothing
// or wholly transparent to a pixel test is missed). "covered": the element lies wholly under a
// touch target offered the touch first that takes every touch going down on it, in every state it
// reaches, so the walk of the dispatcher never comes down to the element; only the release
// triggers that every target hears (released on 21, touch ended 2, released away 22) and the
// finger passing over (14) still reach it.
class TouchRule {
  public:
    static void check(PageCheck& page);

  private:
    static void checkUntouchable(PageCheck& page, int element);
    static void checkCovered(PageCheck& page, int element);
    // The cover above the element, or -1; `certain` is false when the cover lets a touch through
    // while its own touch-down action is still running.
    static int coverOf(const PageCheck& page, int element, bool& certain);
    // Whether an action that can fire may move the element, or raise it in the touch order, while
    // it lies covered.
    static bool movesOrRises(const PageCheck& page, int element);
    // Whether `cover` starts something on every touch going down on it in each state it reaches.
    static bool takesEveryTouchDown(const PageCheck& page, int cover, bool& certain);
};
