/*
 * Keeps track of the current application and provides its start-up and a simple desktop loop. Each
 * turn of the loop takes in the pending SDL events, lets the director run one frame and, with a
 * visible view, sleeps for what is left of the interval.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <SDL.h>

namespace engine {

namespace {
Application*& instanceSlot() {
    static Application* app = nullptr;
    return app;
}
} // namespace

Application::Application() {
    if (instanceSlot()) logLine("Application", "a second application replaces the first");
    instanceSlot() = this;
}

Application::~Application() {
    // An instance that a newer one has replaced must not clear the newer one's slot.
    if (instanceSlot() == this) instanceSlot() = nullptr;
}

Application* Application::getInstance() {
    return instanceSlot();
}

int Application::run() {
    if (!applicationDidFinishLaunching()) {
        logLine("Application", "launching did not finish");
        return 1;
    }
    return 0;
}

int Application::runFrameLoop(unsigned maxFrames) {
    Director* director = Director::getInstance();
    unsigned frames = 0;
    bool quit = false;
    while (!quit && !director->isEnded() && (maxFrames == 0 || frames < maxFrames)) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) quit = true;
            }
        }
        director->mainLoop();
        ++frames;
        GLView* view = director->getOpenGLView();
        if (view && !view->isHeadless()) {
            const double elapsed =
                double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
            const double wait = director->getAnimationInterval() - elapsed;
            // The wait is cut to whole milliseconds: a frame of 5 ms at an interval of 1/60 s
            // leaves 11.67 ms and sleeps for 11.
            if (wait > 0) SDL_Delay(Uint32(wait * 1000));
        }
    }
    return 0;
}

} // namespace engine
