#pragma once

namespace engine {

// The program's side of the engine's life: launching finished, going to the background, coming
// back. One instance at a time, reachable through getInstance() while it lives.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Null when none exists.
    static Application* getInstance();

    // false stops the start-up.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the program: 0 when launching finished, 1 when it refused. The host (or a desktop
    // loop) drives the frames afterwards.
    int run();
    // A simple desktop loop: frames until the director ends, the window is closed or maxFrames
    // (0: no limit) have been drawn; paced by the animation interval unless headless.
    int runFrameLoop(unsigned maxFrames = 0);
};

} // namespace engine
