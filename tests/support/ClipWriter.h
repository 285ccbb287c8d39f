#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Clips made for the video tests and benchmarks: picture n is one flat colour (clipColour(n)), so
// a pixel of a screenshot tells which picture is showing; the optional sound is a quiet tone.
struct ClipSpec {
    int width = 96;
    int height = 54;
    int fps = 10;
    int pictures = 20;
    std::string encoder = "mpeg4"; // an FFmpeg encoder name
    int keyInterval = 5;           // a key picture every so many
    bool sound = false;            // 16-bit mono PCM at 22050 Hz
    // Picture n shows clipColour(n), or, when false, a pattern that keeps the encoder busy (the
    // benchmarks: flat pictures cost a decoder next to nothing).
    bool flat = true;
};

struct ClipColour {
    uint8_t r, g, b;
};

// The AVI file's bytes; empty when FFmpeg lacks the encoder or refuses the settings.
std::vector<unsigned char> writeClip(const ClipSpec& spec);
ClipColour clipColour(int picture);
// The picture whose colour lies nearest to this one (within `tolerance` on every channel), or -1.
int clipPictureOf(uint8_t r, uint8_t g, uint8_t b, int pictures, int tolerance = 24);
