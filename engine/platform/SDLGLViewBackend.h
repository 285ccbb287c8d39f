#pragma once

#include "engine/platform/GLViewBackend.h"

#include <memory>

typedef void* SDL_GLContext;

namespace engine {

// A GLES2 context on an SDL window. Headless, SDL's offscreen video driver is used (an EGL
// pbuffer through Mesa, no display needed); its surface cannot change size, so a resize makes a
// new window of the new size and moves the same context onto it.
class SDLGLViewBackend : public GLViewBackend {
  public:
    // Null (with a log line) when SDL video or the GLES2 context cannot be had. headless asks for
    // the offscreen driver unless SDL video already runs.
    static std::unique_ptr<SDLGLViewBackend> create(const char* title, int width, int height, bool headless);
    ~SDLGLViewBackend() override;

    bool isReady() const override { return m_context != nullptr; }
    void swapBuffers() override;
    bool resize(int width, int height) override;
    bool isHeadless() const override { return m_headless; }
    SDL_Window* getSDLWindow() const override { return m_window; }
    bool loseContext() override;
    bool restoreContext() override;
    void shutdown() override;
    std::string describe() const override;

  private:
    SDLGLViewBackend() = default;
    SDL_Window* makeWindow(int width, int height) const;
    bool makeContext();

    std::string m_title;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_headless = false;
    bool m_ownsVideo = false;
};

} // namespace engine
