// The HTTP client's functions the player calls (live preview's downloads), bound to libcurl the
// first time one is called instead of when the program starts: libcurl and the two dozen
// libraries it links (TLS, Kerberos, LDAP, ...) cost every start of lumeko-player a good part of
// its linking time, and only a preview ever downloads. Compiled into lumeko-player alone, with
// hidden visibility, so these definitions serve the player's calls and never stand in for the
// library's own; other programs link libcurl as usual. When libcurl cannot be loaded, the handle
// cannot be made (the downloader says so) and the reason is logged once.

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "engine/base/Log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <string>

namespace {

// The library's run-time name (its ABI has kept this name since 2006).
constexpr const char* kLibrary = "libcurl.so.4";

struct Curl {
    CURLcode (*globalInit)(long);
    CURL* (*easyInit)();
    void (*easyCleanup)(CURL*);
    void (*easyReset)(CURL*);
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    CURLcode (*easyPerform)(CURL*);
    const char* (*easyStrerror)(CURLcode);
    char* (*easyEscape)(CURL*, const char*, int);
    void (*free)(void*);
};

template <class F> bool bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Null when libcurl cannot be loaded.
const Curl* curl() {
    static Curl table;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        loaded = library && bind(library, "curl_global_init", table.globalInit) &&
                 bind(library, "curl_easy_init", table.easyInit) &&
                 bind(library, "curl_easy_cleanup", table.easyCleanup) &&
                 bind(library, "curl_easy_reset", table.easyReset) &&
                 bind(library, "curl_easy_setopt", table.easySetopt) &&
                 bind(library, "curl_easy_getinfo", table.easyGetinfo) &&
                 bind(library, "curl_easy_perform", table.easyPerform) &&
                 bind(library, "curl_easy_strerror", table.easyStrerror) &&
                 bind(library, "curl_easy_escape", table.easyEscape) &&
                 bind(library, "curl_free", table.free);
        if (!loaded) {
            const char* why = dlerror();
            engine::logLine("HttpClient", std::string("the HTTP client ") + kLibrary +
                                              " cannot be loaded: " + (why ? why : "a function is missing"));
        }
    });
    return loaded ? &table : nullptr;
}

} // namespace

// The two functions that take more arguments are declared with an enum before them, as the library
// declares them (and reads them itself); the enums are ints, which promote to themselves.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

CURLcode curl_global_init(long flags) {
    const Curl* c = curl();
    return c ? c->globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    const Curl* c = curl();
    return c ? c->easyInit() : nullptr;
}

// A handle exists only when the library was loaded: the calls below that take one find it so.

void curl_easy_cleanup(CURL* handle) {
    if (handle) curl()->easyCleanup(handle);
}

void curl_easy_reset(CURL* handle) {
    if (handle) curl()->easyReset(handle);
}

// Every option takes one argument: a long, a pointer, a function, a curl_off_t or a blob pointer,
// told by the option's range.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    if (!handle) return CURLE_BAD_FUNCTION_ARGUMENT;
    using Function = void (*)();
    va_list args;
    va_start(args, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = curl()->easySetopt(handle, option, va_arg(args, long));
    else if (option >= CURLOPTTYPE_FUNCTIONPOINT && option < CURLOPTTYPE_OFF_T)
        code = curl()->easySetopt(handle, option, va_arg(args, Function));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        code = curl()->easySetopt(handle, option, va_arg(args, curl_off_t));
    else
        code = curl()->easySetopt(handle, option, va_arg(args, void*));
    va_end(args);
    return code;
}

// Every kind of information is written through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    if (!handle) return CURLE_BAD_FUNCTION_ARGUMENT;
    va_list args;
    va_start(args, info);
    void* into = va_arg(args, void*);
    va_end(args);
    return curl()->easyGetinfo(handle, info, into);
}

CURLcode curl_easy_perform(CURL* handle) {
    return handle ? curl()->easyPerform(handle) : CURLE_BAD_FUNCTION_ARGUMENT;
}

const char* curl_easy_strerror(CURLcode code) {
    const Curl* c = curl();
    return c ? c->easyStrerror(code) : "the HTTP client cannot be loaded";
}

char* curl_easy_escape(CURL* handle, const char* text, int length) {
    return handle ? curl()->easyEscape(handle, text, length) : nullptr;
}

void curl_free(void* pointer) {
    if (pointer) curl()->free(pointer);
}
