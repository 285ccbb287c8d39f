/*
 * Turns a list of parsed commands into calls on the input port, as a small state machine that
 * advances once a frame. A frame first continues the command under way; when that is done, further
 * commands start in the same frame until one of them takes time and leaves m_ongoing set. The
 * explicit touch commands and the scripted taps and drags share one map of held touches, which is
 * how a tap avoids an id that is already in use.
 */
#include "hosts/desktop/ScriptRunner.h"

#include "hosts/desktop/ScriptInput.h"

#include <algorithm>

namespace {
// Time left below this counts as none: sums of 1/60 s steps are not exact in binary.
constexpr double kEpsilon = 1e-9;
} // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptInput* input)
    : m_commands(std::move(commands)), m_input(input) {}

bool ScriptRunner::isFinished() const {
    // m_next moves past a command as it starts, so the last one may still be running when the list
    // is used up.
    return m_next >= m_commands.size() && m_ongoing == Ongoing::None;
}

int ScriptRunner::freeTouchId() const {
    // The lowest id not held: with 0 and 2 down the answer is 1.
    int id = 0;
    while (m_down.count(id))
        ++id;
    return id;
}

void ScriptRunner::runFrame(double elapsed) {
    if (!m_input) return;
    if (m_ongoing != Ongoing::None && !continueOngoing(elapsed)) return;
    // Cleared before the loop, because start() sets it again only for a command that takes time.
    m_ongoing = Ongoing::None;
    while (m_next < m_commands.size() && m_ongoing == Ongoing::None)
        start(m_commands[m_next++]);
}

bool ScriptRunner::continueOngoing(double elapsed) {
    switch (m_ongoing) {
    case Ongoing::None:
        return true;
    case Ongoing::Wait:
        // The frame that starts a wait takes nothing off it: at 60 frames a second, a wait of 0.05
        // s ends on the third frame after.
        m_remaining -= elapsed;
        return m_remaining <= kEpsilon;
    case Ongoing::Frames:
        m_remaining -= 1;
        return m_remaining <= 0;
    case Ongoing::Tap: {
        // Copied, since the entry is erased before its position is reported.
        auto at = m_down[m_touchId];
        m_down.erase(m_touchId);
        m_input->touchUp(m_touchId, at.first, at.second);
        return true;
    }
    case Ongoing::Drag: {
        m_elapsed += elapsed;
        double duration = m_drag[4];
        double f = duration > 0 ? std::min(1.0, m_elapsed / duration) : 1.0;
        // Without this a rounding remainder would leave f just under 1 and hold the finger down a
        // frame longer.
        if (duration > 0 && duration - m_elapsed <= kEpsilon) f = 1.0;
        // From 100 to 200 in 0.5 s, a call at 0.25 s has f = 0.5 and gives 150.
        float x = static_cast<float>(m_drag[0] + (m_drag[2] - m_drag[0]) * f);
        float y = static_cast<float>(m_drag[1] + (m_drag[3] - m_drag[1]) * f);
        m_input->touchMove(m_touchId, x, y);
        m_down[m_touchId] = {x, y};
        if (f < 1.0) return false;
        m_down.erase(m_touchId);
        m_input->touchUp(m_touchId, x, y);
        return true;
    }
    case Ongoing::Shake:
        if (m_shakeStep < kShakeReadings) {
            // Alternating pushes: only the positive ones reach the shake threshold, as when a hand
            // swings a device back and forth.
            double push = m_shakeStep % 2 == 0 ? kShakeG : -kShakeG;
            m_input->accelerate(push, m_rest[1], m_rest[2]);
            ++m_shakeStep;
            return false;
        }
        // After the fourth push the device returns to its rest reading, so the frame's later
        // commands see no leftover push.
        m_input->accelerate(m_rest[0], m_rest[1], m_rest[2]);
        return true;
    }
    return true;
}

void ScriptRunner::start(const ScriptCommand& command) {
    const std::vector<double>& n = command.numbers;
    auto f = [&](size_t i) { return static_cast<float>(n[i]); };
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
    case Kind::Wait:
        m_remaining = n[0];
        if (m_remaining > kEpsilon) m_ongoing = Ongoing::Wait;
        break;
    case Kind::Frames:
        m_remaining = n[0];
        if (m_remaining > 0) m_ongoing = Ongoing::Frames;
        break;
    case Kind::Screenshot:
        m_input->screenshot(command.path);
        break;
    case Kind::Down:
        m_down[command.touchId] = {f(0), f(1)};
        m_input->touchDown(command.touchId, f(0), f(1));
        break;
    case Kind::Move:
        // A move of an id that is not down is passed on but does not mark it as held.
        if (m_down.count(command.touchId)) m_down[command.touchId] = {f(0), f(1)};
        m_input->touchMove(command.touchId, f(0), f(1));
        break;
    case Kind::Up:
        m_down.erase(command.touchId);
        m_input->touchUp(command.touchId, f(0), f(1));
        break;
    case Kind::Cancel:
        m_down.erase(command.touchId);
        m_input->touchCancel(command.touchId);
        break;
    case Kind::Tap:
        m_touchId = freeTouchId();
        m_down[m_touchId] = {f(0), f(1)};
        m_input->touchDown(m_touchId, f(0), f(1));
        m_ongoing = Ongoing::Tap;
        break;
    case Kind::Drag:
        m_touchId = freeTouchId();
        // Start x and y, end x and y, then the duration in seconds; the command must carry all
        // five.
        std::copy(n.begin(), n.begin() + 5, m_drag);
        m_elapsed = 0;
        m_down[m_touchId] = {f(0), f(1)};
        m_input->touchDown(m_touchId, f(0), f(1));
        m_ongoing = Ongoing::Drag;
        break;
    case Kind::Shake:
        m_shakeStep = 0;
        m_ongoing = Ongoing::Shake;
        continueOngoing(0); // the first push comes at once
        break;
    case Kind::Tilt:
        // The tilt becomes the new rest reading, which later shakes push from and return to.
        std::copy(n.begin(), n.begin() + 3, m_rest);
        m_input->accelerate(n[0], n[1], n[2]);
        break;
    case Kind::Blow:
        m_input->blow();
        break;
    case Kind::First:
        m_input->firstPage();
        break;
    case Kind::Exit:
        m_input->exitBook();
        break;
    case Kind::Background:
        m_input->enterBackground();
        break;
    case Kind::Foreground:
        m_input->enterForeground();
        break;
    case Kind::Orientation:
        m_input->orientationChanged();
        break;
    case Kind::Key:
        m_input->pressKey(command.key);
        break;
    }
}
