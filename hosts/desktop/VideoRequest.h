#pragma once

#include <string>
#include <vector>

// What the player asked the host to play, and the clip's bytes.
struct VideoRequest {
    std::string path;
    std::vector<unsigned char> bytes; // empty when the file could not be read
    // Frame in screen pixels, origin top-left, as the player hands it to the host.
    int x = 0, y = 0, width = 0, height = 0;
    bool autoplay = false;
    bool showControls = false;
};
