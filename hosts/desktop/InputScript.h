#pragma once

#include <string>
#include <vector>

// One line of an input script.
struct ScriptCommand {
    enum class Kind {
        Wait,       // seconds
        Frames,     // count
        Screenshot, // path
        Down,       // id x y
        Move,       // id x y
        Up,         // id x y
        Cancel,     // id
        Tap,        // x y
        Drag,       // x1 y1 x2 y2 seconds
        Shake,
        Tilt, // x y z (g)
        Blow,
        First,
        Exit,
        Background,
        Foreground,
        Orientation,
        Key, // an SDL key code
    };

    Kind kind = Kind::Wait;
    int line = 0;
    int touchId = 0;             // down, move, up, cancel
    int key = 0;                 // key: the SDL key code
    std::vector<double> numbers; // the numeric arguments after the touch id, in order
    std::string path;            // screenshot

    static const char* nameOf(Kind kind);
};

// The input script of a headless or scripted run: one command a line, '#' starts a comment, times
// in seconds of virtual time, coordinates in screen pixels from the top-left corner.
class InputScript {
  public:
    // false with a message naming the line when any line is wrong; nothing is run from a script
    // that does not read in full, so a typo never plays half a test.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);

    const std::vector<ScriptCommand>& commands() const { return m_commands; }

  private:
    std::vector<ScriptCommand> m_commands;
};
