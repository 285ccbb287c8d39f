#pragma once

#include "engine/platform/GLViewBackend.h"

namespace engine {

// A surface the host made: its context is already current on the GL thread and the host presents
// each frame itself, so the engine only draws.
class GLViewHostSurface : public GLViewBackend {
  public:
    explicit GLViewHostSurface(bool headless = false) : m_headless(headless) {}

    bool isReady() const override { return true; }
    void swapBuffers() override {}
    // The host resizes its surface; the view only takes the new size.
    bool resize(int, int) override { return true; }
    bool isHeadless() const override { return m_headless; }
    void shutdown() override {}
    std::string describe() const override { return "host surface"; }

  private:
    bool m_headless;
};

} // namespace engine
