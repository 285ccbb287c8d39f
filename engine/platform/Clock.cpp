/*
 * Serves frame steps, elapsed time, processor time and time of day, either from the machine's
 * clocks or from a count of simulated frames. setMode resets the shared state, tick moves it on
 * once per frame, and the readers branch on the mode. In virtual mode now, getProcessorClock and
 * getTimeOfDay all go through virtualSeconds, so they agree with one another.
 */
#include "engine/platform/Clock.h"

#include "engine/base/Log.h"

#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace engine {

Clock::Clock(Mode mode) {
    setMode(mode);
}

Clock& Clock::shared() {
    static Clock clock;
    return clock;
}

void Clock::setMode(Mode mode) {
    m_mode = mode;
    // Both marks take the same instant, so the first tick measures its step from the reset.
    m_realStart = m_lastTick = Steady::now();
    m_virtualFrames = 0;
    m_virtualExtra = 0;
    m_frameCount = 0;
    m_frameDelta = 0;
    m_frameTime = 0;
}

double Clock::virtualSeconds() const {
    // Frames are counted, not summed, so thousands of frames do not drift.
    return static_cast<double>(m_virtualFrames) * kVirtualFrameSeconds + m_virtualExtra;
}

float Clock::tick() {
    ++m_frameCount;
    if (m_mode == Mode::Virtual) {
        ++m_virtualFrames;
        m_frameDelta = static_cast<float>(kVirtualFrameSeconds);
        m_frameTime = virtualSeconds();
        return m_frameDelta;
    }
    Steady::time_point now = Steady::now();
    double dt = std::chrono::duration<double>(now - m_lastTick).count();
    m_lastTick = now;
    m_frameDelta = static_cast<float>(dt > 0 ? dt : 0);
    m_frameTime = std::chrono::duration<double>(now - m_realStart).count();
    return m_frameDelta;
}

double Clock::now() const {
    if (m_mode == Mode::Virtual) return virtualSeconds();
    return std::chrono::duration<double>(Steady::now() - m_realStart).count();
}

void Clock::advance(double seconds) {
    if (m_mode != Mode::Virtual) {
        logLine("Clock", "advance: only a virtual clock can be moved on");
        return;
    }
    // Zero and negative steps are dropped, so virtual time never runs backwards.
    if (seconds > 0) m_virtualExtra += seconds;
}

int64_t Clock::getProcessorClock() const {
    if (m_mode == Mode::Virtual) {
        // Rounded, so one frame reads 16667 and not 16666.
        return static_cast<int64_t>(std::llround(virtualSeconds() * kProcessorTicksPerSecond));
    }
    // std::clock counts CLOCKS_PER_SEC per second; bring it to our unit whatever the platform's.
    std::clock_t ticks = std::clock();
    // Multiplying before dividing keeps small counts: at 1000 ticks per second, 5 ticks give 5000,
    // not 0.
    return static_cast<int64_t>(ticks) * kProcessorTicksPerSecond / static_cast<int64_t>(CLOCKS_PER_SEC);
}

TimeOfDay Clock::getTimeOfDay() const {
    if (m_mode == Mode::Virtual) {
        // After 90 frames this is 1500000, which splits into 1 second and 500000 microseconds.
        const int64_t micros = static_cast<int64_t>(std::llround(virtualSeconds() * 1e6));
        return TimeOfDay{kVirtualEpochSeconds + micros / 1000000, micros % 1000000};
    }
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return TimeOfDay{static_cast<int64_t>(tv.tv_sec), static_cast<int64_t>(tv.tv_usec)};
}

} // namespace engine
