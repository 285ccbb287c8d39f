#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes a PNG of one colour; false when it cannot be written.
bool writePng(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b,
              uint8_t a = 255);
// A tenth of a second of silence as a 16-bit mono WAV; false when it cannot be written.
bool writeWav(const std::string& path);
// Writes a zip archive holding each entry (name, contents) in order, compressed as books are; a
// name ending in '/' is a folder entry. false when it cannot be written.
bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);
// A fresh empty folder under the build tree (one per process: tests run in parallel processes),
// with a trailing '/'.
std::string scratchFolder(const std::string& name);
// A copy of the fixture book tests/books/NAME in `folder`, with the folders the fixtures share
// (tests/books/pictures, tests/books/sounds) inside it: a book reads nothing from outside its own
// folder, so the fixtures name "pictures/NAME.png". The copy's path, without a trailing '/'.
std::string stageFixtureBook(const std::string& name, const std::string& folder);
// Runs a shell command in `folder`; true when it succeeded.
bool runIn(const std::string& folder, const std::string& command);
