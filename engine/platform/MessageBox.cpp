/*
 * Sends each message to the log, then to the sink if one is set, and last to an SDL dialog if
 * dialogAllowed finds consent and a window.
 */
#include "engine/platform/MessageBox.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

MessageBoxSink& sink() {
    static MessageBoxSink s;
    return s;
}

bool dialogAllowed() {
    const char* allow = std::getenv("LUMEKO_MESSAGE_BOX_DIALOG");
    if (!allow || std::strcmp(allow, "1") != 0) return false;
    // Tested before getInstance, so that asking about a dialog needs no director.
    if (!Director::hasInstance()) return false;
    GLView* view = Director::getInstance()->getOpenGLView();
    return view && !view->isHeadless() && view->getBackend() && view->getBackend()->getSDLWindow();
}

} // namespace

void setMessageBoxSink(MessageBoxSink s) {
    sink() = std::move(s);
}

void messageBox(const char* text, const char* title) {
    const char* t = text ? text : "";
    const char* h = title ? title : "";
    logFormat("MessageBox", "%s: %s", h, t);
    // Calling an empty std::function throws, so an unset sink is skipped.
    if (sink()) sink()(t, h);
    if (dialogAllowed()) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, h, t,
                                 Director::getInstance()->getOpenGLView()->getBackend()->getSDLWindow());
    }
}

} // namespace engine
