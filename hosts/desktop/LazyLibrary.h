#pragma once

#include <atomic>
#include <mutex>
#include <string>

// A shared library that lumeko-player binds when it first calls one of its functions instead of
// when the program starts: each library linked at start costs every start its loading and
// relocation (the sound mixer and the dozen libraries it links about 5 ms, the archive reader and
// its cryptography about 3 ms), and many runs never call it (a folder book reads no archive).
// Files named Lazy<Library>.cpp define the library's functions the player calls, each forwarding
// to the library's own through callLazily(); they are compiled into lumeko-player alone, hidden,
// so that other programs link the libraries as usual. When the library cannot be loaded, each
// function answers its failure value and the reason is logged once, by the first call that asks.
// (Loading one on a thread of its own while the GL driver starts gains nothing: both wait for the
// same loader and the same address space.)
class LazyLibrary {
  public:
    // `soname` is the library's run-time name; `role` names it in messages ("the sound mixer").
    LazyLibrary(const char* soname, const char* role, const char* logTag);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The libraries of lumeko-player that are bound lazily.
    static LazyLibrary& httpClient();
    static LazyLibrary& soundMixer();
    static LazyLibrary& archives();
    static LazyLibrary& pictureDecoders();

    // The library's function `name`, or null when the library cannot be loaded or has no such
    // function (logged once).
    void* symbol(const char* name);
    // Why the library cannot be loaded ("" once it has been).
    std::string failure();

  private:
    void load();

    const char* m_soname;
    const char* m_role;
    const char* m_logTag;
    std::once_flag m_once;
    void* m_handle = nullptr;
    std::string m_failure;
    std::atomic<bool> m_failureLogged{false};
};

// Calls the library's function `name`, bound once, with the type of `Own` (the definition that
// stands for it in the player), or answers `failed` when it cannot be bound.
template <auto Own, class R, class... Args>
R callLazily(LazyLibrary& library, const char* name, R failed, Args... args) {
    static const auto function = reinterpret_cast<decltype(Own)>(library.symbol(name));
    return function ? function(args...) : failed;
}

// As callLazily, for a function that answers nothing.
template <auto Own, class... Args> void callLazilyVoid(LazyLibrary& library, const char* name, Args... args) {
    static const auto function = reinterpret_cast<decltype(Own)>(library.symbol(name));
    if (function) function(args...);
}
