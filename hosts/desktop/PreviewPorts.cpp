/*
 * Lets environment variables replace the preview's ports; one that is unset or empty leaves its
 * setting as it was.
 */
#include "hosts/desktop/PreviewPorts.h"

#include <cstdlib>

namespace {

struct PortVariable {
    const char* name;
    // A pointer to member, so that one loop can fill a different field for each variable.
    int PreviewSettings::*port;
};

const PortVariable kVariables[] = {
    {"LUMEKO_PREVIEW_PORT", &PreviewSettings::listenPort},
    {"LUMEKO_PREVIEW_REPLY_PORT", &PreviewSettings::replyPort},
    {"LUMEKO_PREVIEW_HTTP_PORT", &PreviewSettings::httpPort},
};

} // namespace

bool PreviewPorts::fromEnvironment(PreviewSettings& settings, std::string& error) {
    for (const PortVariable& variable : kVariables) {
        const char* text = std::getenv(variable.name);
        if (!text || !*text) continue;
        char* end = nullptr;
        const long port = std::strtol(text, &end, 10);
        // "80a" stops at the a and is refused, as are 0 and 65536. Ports already read from earlier
        // variables stay written.
        if (*end != '\0' || port < 1 || port > 65535) {
            error =
                std::string(variable.name) + " must be a port number from 1 to 65535, not \"" + text + "\"";
            return false;
        }
        settings.*variable.port = static_cast<int>(port);
    }
    return true;
}
