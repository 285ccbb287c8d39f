#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace engine {

// Work done on a thread of its own in a GL context that shares its objects (programs, textures)
// with the context current on the calling thread, so that the GL thread can go on meanwhile. Only
// where the current context is an EGL one whose display can make a context current without a
// surface (SDL's offscreen driver, Mesa's drivers); elsewhere start() answers null and the caller
// does the work itself. The work's GL objects are finished (glFinish) before wait() returns.
class SharedGLContext {
  public:
    // Null when no shared context can be made here; `work` then does not run (nor when the worker
    // cannot make its context after all: the caller finds its work undone).
    static std::unique_ptr<SharedGLContext> start(std::function<void()> work);
    // Waits for the work (and its context's end).
    ~SharedGLContext();
    SharedGLContext(const SharedGLContext&) = delete;
    SharedGLContext& operator=(const SharedGLContext&) = delete;

    // Returns once the work is done; its objects can then be used in the caller's context.
    void wait();

  private:
    SharedGLContext() = default;
    std::thread m_thread;
};

} // namespace engine
