#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
    if (m_referenceCount == 0) return; // already dying: a release from a destructor chain
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    try {
        AutoreleasePool::current().addObject(this);
    } catch (...) {
        // A pool that cannot grow would leave the new object with no owner: it goes here, and the
        // create() that made it fails with the exception.
        release();
        throw;
    }
    return this;
}

} // namespace engine
