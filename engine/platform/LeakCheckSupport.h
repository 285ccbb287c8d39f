#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define LUMEKO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMEKO_ADDRESS_SANITIZER 1
#endif
#endif

namespace engine {

// Whether this build runs under the address sanitizer (gcc and clang say it differently).
#ifdef LUMEKO_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Under the address sanitizer, keeps the software GL driver mapped until the process ends. The
// driver is unloaded when its display closes, and what it keeps for the life of the process would
// then be reported as leaks from an unknown place, hiding real ones. Does nothing in other builds.
void keepGLDriverForLeakCheck();

} // namespace engine
