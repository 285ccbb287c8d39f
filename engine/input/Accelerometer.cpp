/*
 * Holds the single accelerometer object, made on first use, and passes each reading on to its
 * delegate.
 */
#include "engine/input/Accelerometer.h"

namespace engine {

namespace {
Accelerometer*& instanceSlot() {
    static Accelerometer* instance = nullptr;
    return instance;
}
} // namespace

Accelerometer* Accelerometer::getInstance() {
    Accelerometer*& slot = instanceSlot();
    if (!slot) slot = new Accelerometer();
    return slot;
}

void Accelerometer::destroyInstance() {
    Accelerometer*& slot = instanceSlot();
    delete slot;
    // Cleared so that the next getInstance() makes a new object, which starts without a delegate.
    slot = nullptr;
}

void Accelerometer::didAccelerate(double x, double y, double z, double timestamp) {
    // Stored first, so getLastAcceleration() already returns this reading inside the delegate's
    // callback.
    m_last = Acceleration{x, y, z, timestamp};
    if (m_delegate) m_delegate->didAccelerate(m_last);
}

} // namespace engine
