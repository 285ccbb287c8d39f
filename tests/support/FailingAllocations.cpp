#include "tests/support/FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long t_allowed = -1;
thread_local bool t_forGood = false;

} // namespace

void FailingAllocations::failAfter(long allowed, bool forGood) {
    t_allowed = allowed;
    t_forGood = forGood;
}

long FailingAllocations::allowedLeft() {
    return t_allowed;
}

void* operator new(std::size_t size) {
    if (t_allowed == 0) {
        if (!t_forGood) t_allowed = -1;
        throw std::bad_alloc();
    }
    if (t_allowed > 0) --t_allowed;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// The nothrow form fails on demand too, and must come from the same malloc: the standard library
// frees what it gives (std::stable_sort's buffer, say) with the plain delete below, and the address
// sanitizer would otherwise hand it out from its own allocator and report the free as a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The replacements pair malloc with free; gcc cannot see that they are the pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
