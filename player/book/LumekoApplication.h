#pragma once

#include "engine/platform/Application.h"

// The player's application object: created by the host's surface initialisation, it sets up the
// director and view when the engine has finished launching and hands over to the book manager; it
// pauses and resumes the running book when the app leaves and returns. It has no state of its own.
class LumekoApplication : public engine::Application {
  public:
    // The book's pages later replace this with the book's design size and the page's policy.
    static constexpr float kDesignWidth = 768;
    static constexpr float kDesignHeight = 1024;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
