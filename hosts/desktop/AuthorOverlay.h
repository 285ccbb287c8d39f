#pragma once

#include "engine/base/Types.h"

#include <string>

class LumekoObject;
class LumekoPage;
class LumekoSprite;
class OverlayPicture;
class TriggerLog;

// What the inspector shows over a page, as an overlay picture: each object's outline where it is
// on screen with its tag, its state and how many of its actions run; sensor zones; the drag areas
// and magnets of the drags that count in their sprite's state; the page's physics bodies and
// joints; the last triggers offered, flashing on their object and listed in a panel at the top
// right, fading out over a second; and a status line (page, playing or paused, frame). It only
// reads the page.
class AuthorOverlay {
  public:
    struct Status {
        int pageNumber = -1;
        int pageCount = 0;
        bool paused = false;
        unsigned frame = 0;
    };

    // `area`: the part of the world on screen (the panel goes in its top right corner); `now`:
    // the book's time, which the trigger offers fade by. A null page shows the panel alone.
    static void draw(LumekoPage* page, const TriggerLog& triggers, double now, const Status& status,
                     const engine::Rect& area, OverlayPicture& out);

    // "#12 s2", with " ▶n" when n of its actions run, " drag" for a draggable sprite and " hidden"
    // for one that is not shown.
    static std::string objectLabel(const LumekoObject& object, bool shown);
    // "tap (30)"; the number alone for a trigger nothing in the player raises.
    static std::string triggerName(int trigger);

  private:
    static void drawObject(LumekoObject& object, OverlayPicture& out);
    static void drawDragAreas(LumekoSprite& sprite, OverlayPicture& out);
    static void drawOffers(LumekoPage* page, const TriggerLog& triggers, double now, OverlayPicture& out);
    static void drawPanel(const TriggerLog& triggers, double now, const Status& status,
                          const engine::Rect& area, OverlayPicture& out);
};
