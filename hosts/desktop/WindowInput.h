#pragma once

#include <SDL_events.h>

#include <functional>
#include <map>
#include <string>

class ScriptInput;

// Live input in a window, turned into the same calls as a script's: the mouse is finger 0, SDL's
// fingers are real multi-touch, Ctrl with the mouse adds a second finger (for pinching) mirrored
// around a point just beside the press, so that both fingers land on the thing pressed, and keys
// stand for the device's sensors, the host's buttons and the inspector's controls. A script's
// "key" command presses the same keys.
class WindowInput {
  public:
    // Finger ids for SDL's touch fingers start here, clear of the mouse's two.
    static constexpr int kFirstFingerId = 10;
    // A Ctrl press puts the second finger this far to the right of the first (to the left near
    // the window's right edge): a pinch starts with its fingers this far apart.
    static constexpr float kPinchGap = 60;

    struct Hooks {
        std::function<void()> quit;
        // The window's drawable now has this size in pixels.
        std::function<void(int width, int height)> resized;
        // The S key: a shake (a burst of readings over a few frames).
        std::function<void()> shake;
        // The inspector's keys: I shows or hides the overlay, PgUp / PgDn turn to the previous /
        // next page (-1 / 1), P pauses or runs the book clock, '.' steps one frame while paused.
        std::function<void()> toggleAuthorView;
        std::function<void(int step)> turnPage;
        std::function<void()> togglePause;
        std::function<void()> stepFrame;
    };

    WindowInput(ScriptInput* input, Hooks hooks) : m_input(input), m_hooks(std::move(hooks)) {}

    // `width` x `height`: the window's size in the coordinates its events use.
    void handle(const SDL_Event& event, int width, int height);

    // What the key does, once; nothing for a key without a meaning here.
    void press(SDL_Keycode key);

    static const char* keyHelp();
    // The key a script names ("I", "PageDown", ".", "Escape": SDL's key names, any case), or
    // SDLK_UNKNOWN when it names none that does something here.
    static SDL_Keycode keyNamed(const std::string& name);

  private:
    void mouse(const SDL_Event& event, int width, int height);
    void finger(const SDL_Event& event, int width, int height);

    ScriptInput* m_input; // not owned
    Hooks m_hooks;
    bool m_mouseDown = false;
    bool m_mirrorDown = false;
    float m_mirrorCentreX = 0, m_mirrorCentreY = 0;
    std::map<SDL_FingerID, int> m_fingers;
};
