/*
 * Runs a piece of GL work on a second thread, in a context that shares objects with the caller's.
 * The calling thread checks that EGL can do this and picks out its own config; the new thread then
 * makes the context, runs the work and tears the context down. Joining that thread is the only
 * synchronisation between the two sides.
 */
#include "engine/platform/SharedGLContext.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace engine {

namespace {

// Matches whole names in the space-separated list: a search for "EGL_KHR_image" must not stop at
// "EGL_KHR_image_base".
bool hasExtension(EGLDisplay display, const char* name) {
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!extensions) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + length, name)) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

// The config of the current context, to make a context that may share with it.
bool configOf(EGLDisplay display, EGLContext context, EGLConfig& config) {
    // The config id names exactly one config, so eglChooseConfig has no choice to make.
    EGLint id = 0;
    if (!eglQueryContext(display, context, EGL_CONFIG_ID, &id)) return false;
    const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
    EGLint found = 0;
    return eglChooseConfig(display, wanted, &config, 1, &found) && found == 1;
}

} // namespace

// The current context and display are per thread, so they are read here and handed over by value.
// The caller's context must stay alive until the worker has created its own from it. `work` must
// not throw: an exception leaving a thread ends the program.
std::unique_ptr<SharedGLContext> SharedGLContext::start(std::function<void()> work) {
    const EGLContext current = eglGetCurrentContext();
    const EGLDisplay display = eglGetCurrentDisplay();
    if (current == EGL_NO_CONTEXT || display == EGL_NO_DISPLAY) return nullptr;
    if (!hasExtension(display, "EGL_KHR_surfaceless_context")) return nullptr;
    EGLConfig config = nullptr;
    if (!configOf(display, current, config)) return nullptr;
    std::unique_ptr<SharedGLContext> worker(new SharedGLContext());
    // Even the context is made on the worker (a few milliseconds on a software driver).
    worker->m_thread = std::thread([display, config, current, work = std::move(work)] {
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        const EGLContext shared = eglCreateContext(display, config, current, attributes);
        if (shared == EGL_NO_CONTEXT) return;
        if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, shared)) {
            work();
            // Needs the context still current, so it comes before the release below.
            glFinish();
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display, shared);
        eglReleaseThread();
    });
    return worker;
}

SharedGLContext::~SharedGLContext() {
    wait();
}

void SharedGLContext::wait() {
    // A joined thread is no longer joinable, so wait() may be called again, as the destructor
    // does. Destroying a thread that is still joinable would end the program.
    if (m_thread.joinable()) m_thread.join();
}

} // namespace engine
