#include "hosts/desktop/LazyLibrary.h"

#include "engine/base/Log.h"

#include <dlfcn.h>

LazyLibrary::LazyLibrary(const char* soname, const char* role, const char* logTag)
    : m_soname(soname), m_role(role), m_logTag(logTag) {}

// The run-time names below are those the libraries' ABIs have kept for many releases.

LazyLibrary& LazyLibrary::httpClient() {
    static LazyLibrary library("libcurl.so.4", "the HTTP client", "HttpClient");
    return library;
}

LazyLibrary& LazyLibrary::soundMixer() {
    static LazyLibrary library("libSDL2_mixer-2.0.so.0", "the sound mixer", "AudioEngine");
    return library;
}

LazyLibrary& LazyLibrary::archives() {
    static LazyLibrary library("libzip.so.4", "the archive reader", "ArchiveReader");
    return library;
}

LazyLibrary& LazyLibrary::pictureDecoders() {
    static LazyLibrary library("libSDL2_image-2.0.so.0", "the picture decoders", "Image");
    return library;
}

void LazyLibrary::load() {
    std::call_once(m_once, [this] {
        // The library's own calls into its dependencies are bound as they are first made, as at a
        // program's start (binding them all now would cost a few milliseconds more); the
        // functions the player calls are each looked up, and a missing one is told, below.
        m_handle = dlopen(m_soname, RTLD_LAZY | RTLD_LOCAL);
        if (!m_handle) {
            const char* why = dlerror();
            m_failure =
                std::string(m_role) + " " + m_soname + " cannot be loaded: " + (why ? why : "unknown error");
        }
    });
}

std::string LazyLibrary::failure() {
    load();
    return m_failure;
}

void* LazyLibrary::symbol(const char* name) {
    load();
    void* function = m_handle ? dlsym(m_handle, name) : nullptr;
    if (function) return function;
    if (!m_failureLogged.exchange(true)) {
        const std::string why =
            m_handle ? std::string(m_role) + " " + m_soname + " has no function " + name : m_failure;
        engine::logLine(m_logTag, why);
    }
    return nullptr;
}
