#pragma once

#include "player/objects/LumekoObject.h"

#include <string>

// The page's video, a view the host lays over the page. One video per page at most; the node
// factory prepares it and the page shows and removes it.
class LumekoVideo : public LumekoObject {
  public:
    // The instance, created on first use; the player keeps it for the whole run.
    static LumekoVideo* sharedManager();
    static LumekoVideo* existingManager();
    static void destroyManager();

    // Prepares the host's view: `file` relative to the resource directory, the frame in screen
    // pixels (halved on a content scale of exactly 2), truncated to whole pixels.
    void setVideoProperties(const char* file, engine::Point origin, engine::Size size, float rotation,
                            bool autoplay, bool controls);
    // Shows the prepared view.
    void addView();
    // Removes the view.
    void clean();

    float getRotation() const { return m_rotation; }
    void setRotation(float rotation) { m_rotation = rotation; }

  private:
    LumekoVideo() = default;
    ~LumekoVideo() override = default;

    float m_rotation = 0;
};
