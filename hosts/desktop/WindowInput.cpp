#include "hosts/desktop/WindowInput.h"

#include "hosts/desktop/ScriptInput.h"

#include <SDL_touch.h>

namespace {

constexpr int kMouseId = 0;
constexpr int kMirrorId = 1;

struct TiltKey {
    SDL_Keycode key;
    double x, y, z;
};
// A reading of 1 g towards the screen edge the arrow points at: gravity pulls that way.
constexpr TiltKey kTiltKeys[] = {
    {SDLK_LEFT, -1, 0, 0}, {SDLK_RIGHT, 1, 0, 0}, {SDLK_UP, 0, 1, 0}, {SDLK_DOWN, 0, -1, 0}};

} // namespace

const char* WindowInput::keyHelp() {
    return "mouse = finger, Ctrl+drag = pinch (a second finger to the right, mirrored), "
           "S shake, arrows tilt, B blow, F first page, G background, H foreground, "
           "O orientation change, Esc exit";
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
        if (!event.key.repeat) key(event.key.keysym);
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
    auto mirrorX = [&] { return 2 * m_mirrorCentreX - x; };
    auto mirrorY = [&] { return 2 * m_mirrorCentreY - y; };
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (event.button.button != SDL_BUTTON_LEFT || m_mouseDown) return;
        m_mouseDown = true;
        m_input->touchDown(kMouseId, x, y);
        if (SDL_GetModState() & KMOD_CTRL) {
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
    float x = f.x * float(width), y = f.y * float(height);
    auto known = m_fingers.find(f.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (known != m_fingers.end()) return;
        auto taken = [&](int id) {
            for (const auto& entry : m_fingers)
                if (entry.second == id) return true;
            return false;
        };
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
        m_input->touchUp(known->second, x, y);
        m_fingers.erase(known);
    }
}

void WindowInput::key(const SDL_Keysym& key) {
    for (const TiltKey& tilt : kTiltKeys) {
        if (key.sym == tilt.key) {
            m_input->accelerate(tilt.x, tilt.y, tilt.z);
            return;
        }
    }
    switch (key.sym) {
    case SDLK_s:
        if (m_hooks.shake) m_hooks.shake();
        break;
    case SDLK_b:
        m_input->blow();
        break;
    case SDLK_f:
        m_input->firstPage();
        break;
    case SDLK_g:
        m_input->enterBackground();
        break;
    case SDLK_h:
        m_input->enterForeground();
        break;
    case SDLK_o:
        m_input->orientationChanged();
        break;
    case SDLK_ESCAPE:
        m_input->exitBook();
        break;
    default:
        break;
    }
}
