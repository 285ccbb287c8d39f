#pragma once

#include "player/objects/LumekoObject.h"

// Leaves the book and closes the app: the exit-book action, the host's exitBook entry point and
// the preview page's close button run it on a temporary object.
class LumekoExitBook : public LumekoObject {
  public:
    LumekoExitBook() = default;
    ~LumekoExitBook() override = default;

    // Stops the preview listener; with a scene running (and the director not already ending),
    // also pauses the director, closes the book (BookManager::closeBook: the page is left and
    // released with the book, sound ends, the video goes, the records and the orientation
    // controller go), asks the host to exit and ends the director.
    void exitBook();
};
