#include "engine/platform/SDLGLViewBackend.h"

#include "engine/base/Log.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstring>

namespace engine {

namespace {
constexpr const char* kTag = "GLView";
}

SDL_Window* SDLGLViewBackend::makeWindow(int width, int height) const {
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= m_headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    return SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            flags);
}

std::unique_ptr<SDLGLViewBackend> SDLGLViewBackend::create(const char* title, int width, int height,
                                                           bool headless) {
    if (width <= 0 || height <= 0) {
        logFormat(kTag, "frame of %d x %d pixels refused", width, height);
        return nullptr;
    }
    std::unique_ptr<SDLGLViewBackend> backend(new SDLGLViewBackend());
    backend->m_title = title ? title : "";
    backend->m_headless = headless;
    if (headless && !SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Every view holds SDL video once (SDL counts them), so letting one view go leaves the video
    // of the others running.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logFormat(kTag, "SDL video does not start: %s", SDL_GetError());
        return nullptr;
    }
    backend->m_ownsVideo = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0) backend->m_headless = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    backend->m_window = backend->makeWindow(width, height);
    if (!backend->m_window) {
        logFormat(kTag, "SDL window does not open: %s", SDL_GetError());
        backend->shutdown();
        return nullptr;
    }
    if (!backend->makeContext()) {
        backend->shutdown();
        return nullptr;
    }
    return backend;
}

bool SDLGLViewBackend::makeContext() {
    // A context of its own, sharing nothing: after a loss nothing of the old one survives.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        logFormat(kTag, "GLES2 context cannot be made: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    // Frames are paced by the director; waiting for the display would halve the rate when late.
    SDL_GL_SetSwapInterval(m_headless ? 0 : 1);
    return true;
}

bool SDLGLViewBackend::loseContext() {
    if (!m_window || !m_context) return false;
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
    return true;
}

bool SDLGLViewBackend::restoreContext() {
    if (!m_window) return false;
    return m_context || makeContext();
}

SDLGLViewBackend::~SDLGLViewBackend() {
    shutdown();
}

void SDLGLViewBackend::swapBuffers() {
    if (!m_window || !m_context) return;
    SDL_GL_SwapWindow(m_window);
    // Swapping a pbuffer does nothing, so a headless frame would never reach the driver: it would
    // keep every frame's commands and buffers queued (about 100 KB a frame) until a read-back.
    if (m_headless) glFlush();
}

bool SDLGLViewBackend::resize(int width, int height) {
    if (!m_window || width <= 0 || height <= 0) return false;
    int currentWidth = 0, currentHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &currentWidth, &currentHeight);
    if (currentWidth == width && currentHeight == height) return true;
    if (!m_headless) {
        SDL_SetWindowSize(m_window, width, height);
        return true;
    }
    SDL_Window* window = makeWindow(width, height);
    if (!window) {
        logFormat(kTag, "offscreen surface of %d x %d does not open: %s", width, height, SDL_GetError());
        return false;
    }
    if (SDL_GL_MakeCurrent(window, m_context) != 0) {
        logFormat(kTag, "context does not move to the resized surface: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_GL_MakeCurrent(m_window, m_context);
        return false;
    }
    SDL_DestroyWindow(m_window);
    m_window = window;
    return true;
}

void SDLGLViewBackend::shutdown() {
    if (m_context) {
        // Another view's context may be the current one (a view made after this one): it stays.
        if (SDL_GL_GetCurrentContext() == m_context) SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_ownsVideo = false;
    }
}

std::string SDLGLViewBackend::describe() const {
    std::string text = m_headless ? "SDL offscreen" : "SDL window";
    if (const char* driver = SDL_GetCurrentVideoDriver()) text += std::string(" (") + driver + ")";
    return text;
}

} // namespace engine
