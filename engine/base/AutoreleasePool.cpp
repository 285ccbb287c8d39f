#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

namespace {

// Plain thread-local values (nothing to destroy), so that destructors that run after the thread's
// own objects are gone (the program's statics, at exit) still find them.
thread_local AutoreleasePool* t_innermost = nullptr;
thread_local bool t_threadPoolGone = false;

// The pool each thread has of its own: drained by the director each frame on the GL thread, and
// freed with what it still holds when the thread ends.
struct ThreadPool {
    AutoreleasePool pool;
    ~ThreadPool() { t_threadPoolGone = true; }
};

} // namespace

AutoreleasePool::AutoreleasePool() : m_outer(t_innermost) {
    t_innermost = this;
}

AutoreleasePool::~AutoreleasePool() {
    // Objects released here may autorelease others into this pool.
    while (!m_objects.empty())
        clear();
    // Pools normally end innermost first; one that ends out of turn is unlinked where it is.
    AutoreleasePool** link = &t_innermost;
    while (*link && *link != this)
        link = &(*link)->m_outer;
    if (*link) *link = m_outer;
}

void AutoreleasePool::addObject(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> draining;
    draining.swap(m_objects);
    for (Ref* r : draining)
        r->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

AutoreleasePool& AutoreleasePool::current() {
    if (!t_innermost && !t_threadPoolGone) {
        static thread_local ThreadPool own;
        (void)own;
    }
    // Past the end of the thread's own pool nothing drains any more: what is autoreleased then
    // stays until the process ends.
    if (!t_innermost) new AutoreleasePool();
    return *t_innermost;
}

} // namespace engine
