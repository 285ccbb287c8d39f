/*
 * Logs the caller's message when there is one, then shows a box with the source position, cut to
 * 511 characters if it is longer.
 */
#include "engine/platform/Assert.h"

#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"

#include <cstdio>

namespace engine {

void assertFailed(const char* file, const char* function, int line, const char* message) {
    if (message && *message) logFormat("Assert", "%s", message);
    char text[512];
    std::snprintf(text, sizeof text, "%s function:%s line:%d", file ? file : "", function ? function : "",
                  line);
    messageBox(text, "Assert error");
}

} // namespace engine
