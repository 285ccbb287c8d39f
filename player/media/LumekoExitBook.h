#pragma once

#include "player/objects/LumekoObject.h"

// Leaves the book and closes the app: the exit-book action, the host's exitBook entry point and
// the preview page's close button run it on a temporary object.
class LumekoExitBook : public LumekoObject {
  public:
    LumekoExitBook() = default;
    ~LumekoExitBook() override = default;

    // Stops the preview listener; with a scene running, also pauses the director, leaves and
    // deletes the pages and the book, stops and ends all sound, removes the video, deletes the
    // book's records and the orientation controller, asks the host to exit and ends the director.
    void exitBook();
};
