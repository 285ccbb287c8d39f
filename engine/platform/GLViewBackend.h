#pragma once

#include <string>

struct SDL_Window;

namespace engine {

// Where the GL view's context and surface come from: an SDL window, an SDL offscreen surface, or
// a surface a host made (whose context is already current). One small interface, chosen once when
// the view is created.
class GLViewBackend {
  public:
    virtual ~GLViewBackend() = default;

    // Whether a context exists and is current on this thread.
    virtual bool isReady() const = 0;
    // Presents the frame (a host surface presents on its own: nothing to do).
    virtual void swapBuffers() = 0;
    // The drawable now has this size in pixels; false when the backend cannot resize.
    virtual bool resize(int width, int height) = 0;
    // No display is shown (offscreen surface or a test's host surface).
    virtual bool isHeadless() const = 0;
    // The SDL window, when there is one, for the desktop host's event loop.
    virtual SDL_Window* getSDLWindow() const { return nullptr; }
    // Drops the GL context as a phone does with an app in the background; the surface stays and
    // every GL object dies with the context. false when this backend cannot.
    virtual bool loseContext() { return false; }
    // A new context, current on the same surface, after loseContext(); false when none can be had.
    virtual bool restoreContext() { return false; }
    // Releases the context and surface it made.
    virtual void shutdown() = 0;
    virtual std::string describe() const = 0;
};

} // namespace engine
