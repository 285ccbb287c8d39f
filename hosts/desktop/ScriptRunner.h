#pragma once

#include "hosts/desktop/InputScript.h"

#include <map>
#include <vector>

class ScriptInput;

// Plays an input script frame by frame. Each frame, before the engine's update, runFrame() gets the
// seconds since the previous frame and runs every command that is due, stopping at one that takes
// time (wait, frames, tap, drag, shake) until that time has passed.
class ScriptRunner {
  public:
    // A reading of a device at rest, upright: gravity pulls down the screen.
    static constexpr double kRestX = 0, kRestY = -1, kRestZ = 0;
    // A shake: alternating pushes of this many g along x, one a frame.
    static constexpr double kShakeG = 2.0;
    static constexpr int kShakeReadings = 4;

    ScriptRunner(std::vector<ScriptCommand> commands, ScriptInput* input);

    // `elapsed`: seconds since the previous call (0 on the first).
    void runFrame(double elapsed);
    // Every command has run and nothing is under way.
    bool isFinished() const;
    // Touch ids the script holds down now.
    const std::map<int, std::pair<float, float>>& touchesDown() const { return m_down; }

  private:
    enum class Ongoing { None, Wait, Frames, Tap, Drag, Shake };

    // Continues the command under way; true when it is done and the next command may run.
    bool continueOngoing(double elapsed);
    void start(const ScriptCommand& command);
    int freeTouchId() const;

    std::vector<ScriptCommand> m_commands;
    ScriptInput* m_input; // not owned
    size_t m_next = 0;
    Ongoing m_ongoing = Ongoing::None;
    double m_remaining = 0; // wait: seconds; frames: frames
    double m_elapsed = 0;   // drag: seconds since its down
    int m_shakeStep = 0;
    int m_touchId = 0; // tap and drag
    double m_drag[5] = {};
    double m_rest[3] = {kRestX, kRestY, kRestZ};
    std::map<int, std::pair<float, float>> m_down;
};
