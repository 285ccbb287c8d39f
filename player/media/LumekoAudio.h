#pragma once

#include "player/objects/LumekoObject.h"

// The microphone blow listener, handed to the host. Blows come back through the host's
// detectedBlow entry point to the page on screen, not through this object.
class LumekoAudio : public LumekoObject {
  public:
    // The instance (created on first use, kept by the player for the whole run); `page` is the
    // asking page.
    static LumekoAudio* sharedManager(LumekoPage* page);
    static LumekoAudio* existingManager();
    static void destroyManager();

    void startBlowListening();
    // Stops blow listening.
    void clean();
    // Blows reach the page through the host; nothing to do here.
    void detectBlow() {}

  private:
    LumekoAudio() = default;
    ~LumekoAudio() override = default;
};
