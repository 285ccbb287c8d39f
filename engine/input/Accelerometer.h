#pragma once

#include "engine/input/AccelerometerDelegate.h"

namespace engine {

// Hands device readings to the one delegate that listens (the page on screen). The delegate is not
// owned: whoever sets it clears it (setDelegate(nullptr)) before it goes away.
class Accelerometer {
  public:
    static Accelerometer* getInstance();
    static void destroyInstance();

    void setDelegate(AccelerometerDelegate* delegate) { m_delegate = delegate; }
    AccelerometerDelegate* getDelegate() const { return m_delegate; }

    // Called by the host layer for every reading; dropped when nobody listens.
    void didAccelerate(double x, double y, double z, double timestamp);
    const Acceleration& getLastAcceleration() const { return m_last; }

  private:
    AccelerometerDelegate* m_delegate = nullptr;
    Acceleration m_last;
};

} // namespace engine
