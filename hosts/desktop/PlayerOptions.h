#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of lumeko-player.
struct PlayerOptions {
    bool headless = false;
    int screenWidth = 1024; // the screen resolution the host reports
    int screenHeight = 768;
    bool sizeGiven = false;
    std::string scriptPath;
    std::string tracePath; // "-" for standard output
    std::string screenshotPath;
    std::optional<long long> frames;
    std::string storagePath; // empty: the per-user default
    // The folder that relative screenshot paths (--screenshot, the script's) are written in; empty:
    // the working directory.
    std::string outDir;
    bool preview = false;
    bool showSensors = false; // paint the sensors' zones, which are invisible in play
    bool inspect = false;     // start with the inspector's overlay shown
    bool verbose = false;     // the host's debug log on standard error too
    bool help = false;
    std::string book;

    // false with a one-line message for anything it cannot use.
    static bool parse(const std::vector<std::string>& args, PlayerOptions& out, std::string& error);
    static std::string usage();
};

// "WxH" with two whole numbers from 1 (an 'x' or 'X' between them); false for anything else.
bool parseResolutionText(const std::string& text, int& width, int& height);
