#pragma once

#include <cstdint>
#include <string>

// Writes a PNG of one colour; false when it cannot be written.
bool writePng(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b,
              uint8_t a = 255);
// A tenth of a second of silence as a 16-bit mono WAV; false when it cannot be written.
bool writeWav(const std::string& path);
// A fresh empty folder under the build tree (one per process: tests run in parallel processes),
// with a trailing '/'.
std::string scratchFolder(const std::string& name);
// Runs a shell command in `folder`; true when it succeeded.
bool runIn(const std::string& folder, const std::string& command);
