#pragma once

#include <string>

// What an input script drives: touches in screen pixels (origin top-left), accelerometer readings
// in g, and the host's entry points. The player implements it over the engine; tests record it.
class ScriptInput {
  public:
    virtual ~ScriptInput() = default;

    virtual void touchDown(int id, float x, float y) = 0;
    virtual void touchMove(int id, float x, float y) = 0;
    virtual void touchUp(int id, float x, float y) = 0;
    virtual void touchCancel(int id) = 0;
    virtual void accelerate(double x, double y, double z) = 0;
    virtual void blow() = 0;
    virtual void firstPage() = 0;
    virtual void exitBook() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    virtual void orientationChanged() = 0;
    // A PNG of the frame being made, written once it is drawn.
    virtual void screenshot(const std::string& path) = 0;
    // A key of the window (an SDL key code), as if pressed there: the inspector's keys and the
    // others (WindowInput says what each does).
    virtual void pressKey(int key) = 0;
};
