#pragma once

#include "player/preview/PreviewSettings.h"

#include <string>

// The live preview's ports for lumeko-player: the protocol's own, unless the environment names
// others (LUMEKO_PREVIEW_PORT for the command, LUMEKO_PREVIEW_REPLY_PORT for the answer,
// LUMEKO_PREVIEW_HTTP_PORT for the downloads), so that several players and tests on one machine
// do not take each other's ports.
class PreviewPorts {
  public:
    // false with a one-line message when a variable holds anything but a port number.
    static bool fromEnvironment(PreviewSettings& settings, std::string& error);
};
