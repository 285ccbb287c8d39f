/*
 * Turns SDL window events into touch, sensor and lifecycle calls on a ScriptInput, and into calls
 * of the host's hooks. Events enter through handle(), which sorts them by type: mouse and finger
 * events become touches with small integer ids, and key presses go through the kKeys table to one
 * command each. The mouse state and the finger map persist between events, so a move or release
 * counts only after the press that began it. press() can also be called directly, without an SDL
 * event.
 */
#include "hosts/desktop/WindowInput.h"

#include "hosts/desktop/ScriptInput.h"

#include <SDL_keyboard.h>
#include <SDL_touch.h>

namespace {

// Both ids stay below kFirstFingerId, so a mouse drag and real touches can be down together
// without sharing an id.
constexpr int kMouseId = 0;
constexpr int kMirrorId = 1;

enum class Command {
    TiltLeft,
    TiltRight,
    TiltUp,
    TiltDown,
    Shake,
    Blow,
    FirstPage,
    Background,
    Foreground,
    Orientation,
    Exit,
    AuthorView,
    PageBack,
    PageForward,
    Pause,
    Step
};

struct KeyBinding {
    SDL_Keycode key;
    Command command;
};

// The entries are key codes, not scancodes, so the letters follow the user's keyboard layout. Each
// key appears once; with a duplicate, bindingOf() would return the earlier entry.
constexpr KeyBinding kKeys[] = {
    {SDLK_LEFT, Command::TiltLeft},   {SDLK_RIGHT, Command::TiltRight},
    {SDLK_UP, Command::TiltUp},       {SDLK_DOWN, Command::TiltDown},
    {SDLK_s, Command::Shake},         {SDLK_b, Command::Blow},
    {SDLK_f, Command::FirstPage},     {SDLK_g, Command::Background},
    {SDLK_h, Command::Foreground},    {SDLK_o, Command::Orientation},
    {SDLK_ESCAPE, Command::Exit},     {SDLK_i, Command::AuthorView},
    {SDLK_PAGEUP, Command::PageBack}, {SDLK_PAGEDOWN, Command::PageForward},
    {SDLK_p, Command::Pause},         {SDLK_PERIOD, Command::Step},
};

const KeyBinding* bindingOf(SDL_Keycode key) {
    for (const KeyBinding& binding : kKeys)
        if (binding.key == key) return &binding;
    return nullptr;
}

// Calling an empty std::function throws, so a hook the host left unset is skipped here.
void call(const std::function<void()>& hook) {
    if (hook) hook();
}

} // namespace

const char* WindowInput::keyHelp() {
    return "mouse = finger, Ctrl+drag = pinch (a second finger to the right, mirrored), "
           "S shake, arrows tilt, B blow, F first page, G background, H foreground, "
           "O orientation change, I inspector overlay, PgUp/PgDn previous/next page, "
           "P pause/run the book, . one frame (paused), Esc exit";
}

SDL_Keycode WindowInput::keyNamed(const std::string& name) {
    if (name.empty()) return SDLK_UNKNOWN;
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    // A name SDL does not know gives SDLK_UNKNOWN, which has no entry in kKeys, so unknown names
    // and known but unbound keys end in the same result.
    return bindingOf(key) ? key : SDLK_UNKNOWN;
}

void WindowInput::handle(const SDL_Event& event, int width, int height) {
    switch (event.type) {
    case SDL_QUIT:
        if (m_hooks.quit) m_hooks.quit();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && m_hooks.resized)
            m_hooks.resized(event.window.data1, event.window.data2);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        mouse(event, width, height);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        finger(event, width, height);
        break;
    case SDL_KEYDOWN:
        // Auto-repeat is dropped: holding S down gives one shake, not a stream of them.
        if (!event.key.repeat) press(event.key.keysym.sym);
        break;
    default:
        break;
    }
}

void WindowInput::mouse(const SDL_Event& event, int width, int) {
    // SDL also reports touches as mouse events; the finger events carry those already.
    if ((event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which) == SDL_TOUCH_MOUSEID)
        return;
    float x = float(event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x);
    float y = float(event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y);
    // The second finger is the mouse position reflected through the fixed centre. Both lambdas
    // read the centre when called, so it must be set before their first use in a press.
    auto mirrorX = [&] { return 2 * m_mirrorCentreX - x; };
    auto mirrorY = [&] { return 2 * m_mirrorCentreY - y; };
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        // A second press while the button counts as down is ignored, so kMouseId never gets two
        // touchDown calls without a touchUp between them.
        if (event.button.button != SDL_BUTTON_LEFT || m_mouseDown) return;
        m_mouseDown = true;
        m_input->touchDown(kMouseId, x, y);
        // Ctrl is read only at the press; letting go of it during the drag does not lift the
        // second finger.
        if (SDL_GetModState() & KMOD_CTRL) {
            // With width 1000, a press at x = 200 puts the centre at 230 and the second finger at
            // 260. Dragging to 190 moves that finger to 270, widening the gap from 60 to 80. A
            // press at 980 would pass the edge (1040), so the centre is 950 and the finger lands
            // at 920.
            const float side = x + kPinchGap > float(width) ? -1.f : 1.f;
            m_mirrorCentreX = x + side * kPinchGap / 2;
            m_mirrorCentreY = y;
            m_mirrorDown = true;
            m_input->touchDown(kMirrorId, mirrorX(), mirrorY());
        }
    } else if (event.type == SDL_MOUSEMOTION) {
        if (!m_mouseDown) return;
        m_input->touchMove(kMouseId, x, y);
        if (m_mirrorDown) m_input->touchMove(kMirrorId, mirrorX(), mirrorY());
    } else {
        if (event.button.button != SDL_BUTTON_LEFT || !m_mouseDown) return;
        m_mouseDown = false;
        m_input->touchUp(kMouseId, x, y);
        if (m_mirrorDown) m_input->touchUp(kMirrorId, mirrorX(), mirrorY());
        m_mirrorDown = false;
    }
}

void WindowInput::finger(const SDL_Event& event, int width, int height) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    // SDL gives finger positions as fractions of the window, so 0.5 in a window 800 wide becomes
    // 400, the same scale as the mouse.
    float x = f.x * float(width), y = f.y * float(height);
    auto known = m_fingers.find(f.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (known != m_fingers.end()) return;
        auto taken = [&](int id) {
            for (const auto& entry : m_fingers)
                if (entry.second == id) return true;
            return false;
        };
        // Takes the lowest free id: with 10 and 11 down, lifting 10 makes the next new finger 10
        // again.
        int id = kFirstFingerId;
        while (taken(id))
            ++id;
        m_fingers[f.fingerId] = id;
        m_input->touchDown(id, x, y);
    } else if (known == m_fingers.end()) {
        return;
    } else if (event.type == SDL_FINGERMOTION) {
        m_input->touchMove(known->second, x, y);
    } else {
        // The id is read through the iterator, so the entry may be erased only after touchUp.
        m_input->touchUp(known->second, x, y);
        m_fingers.erase(known);
    }
}

void WindowInput::press(SDL_Keycode key) {
    const KeyBinding* binding = bindingOf(key);
    if (!binding) return;
    // Arrows: a reading of 1 g towards the screen edge the arrow points at: gravity pulls that way.
    switch (binding->command) {
    case Command::TiltLeft:
        return m_input->accelerate(-1, 0, 0);
    case Command::TiltRight:
        return m_input->accelerate(1, 0, 0);
    case Command::TiltUp:
        return m_input->accelerate(0, 1, 0);
    case Command::TiltDown:
        return m_input->accelerate(0, -1, 0);
    case Command::Shake:
        return call(m_hooks.shake);
    case Command::Blow:
        return m_input->blow();
    case Command::FirstPage:
        return m_input->firstPage();
    case Command::Background:
        return m_input->enterBackground();
    case Command::Foreground:
        return m_input->enterForeground();
    case Command::Orientation:
        return m_input->orientationChanged();
    case Command::Exit:
        return m_input->exitBook();
    case Command::AuthorView:
        return call(m_hooks.toggleAuthorView);
    case Command::PageBack:
    case Command::PageForward:
        if (m_hooks.turnPage) m_hooks.turnPage(binding->command == Command::PageBack ? -1 : 1);
        return;
    case Command::Pause:
        return call(m_hooks.togglePause);
    case Command::Step:
        return call(m_hooks.stepFrame);
    }
}
