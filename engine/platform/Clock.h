#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// A time of day as the system clock gives it: whole seconds since 1970 and microseconds.
struct TimeOfDay {
    int64_t seconds = 0;
    int64_t microseconds = 0;
};

// Every time the engine and the player read: the frame step, the processor clock and the time of
// day. Real mode reads the machine's clocks. Virtual mode (headless runs, tests) derives all three
// from one counter that the director moves on by exactly 1/60 s per frame, so a scripted run gives
// the same times on every machine.
class Clock {
  public:
    enum class Mode { Real, Virtual };

    static constexpr double kVirtualFrameSeconds = 1.0 / 60.0;
    // Processor-clock ticks per second (as the C library counts them).
    static constexpr int64_t kProcessorTicksPerSecond = 1000000;
    // Time of day of the virtual clock's start: a fixed date, so traces do not depend on it.
    static constexpr int64_t kVirtualEpochSeconds = 1700000000;

    explicit Clock(Mode mode = Mode::Real);

    // The clock the engine and player use.
    static Clock& shared();

    // Switching mode restarts the clock at 0.
    void setMode(Mode mode);
    Mode getMode() const { return m_mode; }
    bool isVirtual() const { return m_mode == Mode::Virtual; }

    // Called once per frame by the director; returns the frame's dt in seconds (virtual: exactly
    // 1/60; real: the time since the previous tick, never negative).
    float tick();
    float getFrameDelta() const { return m_frameDelta; }
    // Seconds since the clock started, as of the last tick.
    double getFrameTime() const { return m_frameTime; }
    uint64_t getFrameCount() const { return m_frameCount; }

    // Seconds since the clock started, now (virtual: the virtual time, which moves only by tick and
    // advance).
    double now() const;
    // Virtual mode only: moves time on without a frame (tests, waits). Ignored with a log line in
    // real mode.
    void advance(double seconds);

    // Processor clock in kProcessorTicksPerSecond units (real: the process's processor time).
    int64_t getProcessorClock() const;
    TimeOfDay getTimeOfDay() const;

  private:
    using Steady = std::chrono::steady_clock;

    double virtualSeconds() const;

    Mode m_mode;
    Steady::time_point m_realStart;
    Steady::time_point m_lastTick;
    uint64_t m_virtualFrames = 0;
    double m_virtualExtra = 0;
    uint64_t m_frameCount = 0;
    float m_frameDelta = 0;
    double m_frameTime = 0;
};

} // namespace engine
