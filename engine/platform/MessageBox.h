#pragma once

#include <functional>

namespace engine {

// Observes every message box (the desktop player writes them to its trace).
using MessageBoxSink = std::function<void(const char* text, const char* title)>;
void setMessageBoxSink(MessageBoxSink sink);

// Shows a message to the user: always logged and passed to the sink. A real dialog (which waits
// for the user) appears only in a window, never headless, and only when LUMEKO_MESSAGE_BOX_DIALOG=1.
void messageBox(const char* text, const char* title);

} // namespace engine
