#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<AutoreleasePool*>& poolStack() {
    static thread_local std::vector<AutoreleasePool*> stack;
    return stack;
}
} // namespace

AutoreleasePool::AutoreleasePool() {
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    auto& stack = poolStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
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
    auto& stack = poolStack();
    if (stack.empty()) {
        // The process-wide pool: lives for the whole thread, drained by the director each frame.
        static thread_local AutoreleasePool* base = new AutoreleasePool();
        (void)base;
    }
    return *stack.back();
}

} // namespace engine
