// The HTTP client's functions the player calls (live preview's downloads), bound to libcurl the
// first time one is called (LazyLibrary): libcurl and the two dozen libraries it links (TLS,
// Kerberos, LDAP, ...) would cost every start, and only a preview ever downloads. When libcurl
// cannot be loaded, no handle can be made (the downloader says so).

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "hosts/desktop/LazyLibrary.h"

#include <cstdarg>

namespace {

LazyLibrary& curl() {
    return LazyLibrary::httpClient();
}

} // namespace

// The two functions that take more arguments are declared with an enum before them, as the library
// declares them (and reads them itself); the enums are ints, which promote to themselves.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

CURLcode curl_global_init(long flags) {
    return callLazily<&curl_global_init>(curl(), "curl_global_init", CURLE_FAILED_INIT, flags);
}

CURL* curl_easy_init() {
    return callLazily<&curl_easy_init>(curl(), "curl_easy_init", static_cast<CURL*>(nullptr));
}

// A handle exists only when the library was loaded: the calls below that take one find it so.

void curl_easy_cleanup(CURL* handle) {
    if (handle) callLazilyVoid<&curl_easy_cleanup>(curl(), "curl_easy_cleanup", handle);
}

void curl_easy_reset(CURL* handle) {
    if (handle) callLazilyVoid<&curl_easy_reset>(curl(), "curl_easy_reset", handle);
}

namespace {

template <class T> CURLcode setOption(CURL* handle, CURLoption option, T value) {
    using Setopt = CURLcode (*)(CURL*, CURLoption, ...);
    static const auto setopt = reinterpret_cast<Setopt>(curl().symbol("curl_easy_setopt"));
    return setopt ? setopt(handle, option, value) : CURLE_FAILED_INIT;
}

} // namespace

// Every option takes one argument: a long, a pointer, a function, a curl_off_t or a blob pointer,
// told by the option's range.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    if (!handle) return CURLE_BAD_FUNCTION_ARGUMENT;
    using Function = void (*)();
    va_list args;
    va_start(args, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = setOption(handle, option, va_arg(args, long));
    else if (option >= CURLOPTTYPE_FUNCTIONPOINT && option < CURLOPTTYPE_OFF_T)
        code = setOption(handle, option, va_arg(args, Function));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        code = setOption(handle, option, va_arg(args, curl_off_t));
    else
        code = setOption(handle, option, va_arg(args, void*));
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
    using Getinfo = CURLcode (*)(CURL*, CURLINFO, ...);
    static const auto getinfo = reinterpret_cast<Getinfo>(curl().symbol("curl_easy_getinfo"));
    return getinfo ? getinfo(handle, info, into) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_perform(CURL* handle) {
    if (!handle) return CURLE_BAD_FUNCTION_ARGUMENT;
    return callLazily<&curl_easy_perform>(curl(), "curl_easy_perform", CURLE_FAILED_INIT, handle);
}

const char* curl_easy_strerror(CURLcode code) {
    return callLazily<&curl_easy_strerror>(curl(), "curl_easy_strerror", "the HTTP client cannot be loaded",
                                           code);
}

char* curl_easy_escape(CURL* handle, const char* text, int length) {
    if (!handle) return nullptr;
    return callLazily<&curl_easy_escape>(curl(), "curl_easy_escape", static_cast<char*>(nullptr), handle,
                                         text, length);
}

void curl_free(void* pointer) {
    if (pointer) callLazilyVoid<&curl_free>(curl(), "curl_free", pointer);
}
