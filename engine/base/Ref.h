#pragma once

#include <cstdint>

namespace engine {

// Intrusive reference count shared by every engine and player object. A new object starts with a
// count of 1 owned by its creator; autorelease() hands that reference to the current frame's pool.
class Ref {
  public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++m_referenceCount; }
    // Frees the object when the last reference goes.
    void release();
    // Gives one reference to the current autorelease pool; it is released when the pool drains.
    // When the pool cannot take it (memory ran out) the reference is released at once and the
    // exception passes on.
    Ref* autorelease();

    uint32_t getReferenceCount() const { return m_referenceCount; }

  private:
    uint32_t m_referenceCount = 1;
};

} // namespace engine
