#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Holds one reference for each autoreleased object until the director drains it at frame end.
class AutoreleasePool {
  public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every held reference; objects autoreleased while draining go to the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

    // The innermost pool alive on this thread. Each thread has a pool of its own, made on first use
    // and freed, with what it still holds, when the thread ends.
    static AutoreleasePool& current();

  private:
    std::vector<Ref*> m_objects;
    // The pool that was innermost when this one was made.
    AutoreleasePool* m_outer = nullptr;
};

} // namespace engine
