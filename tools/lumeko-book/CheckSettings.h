#pragma once

#include <string>
#include <vector>

// How `lumeko-book check` reports and what it measures a page against. The page budget's
// defaults fit a low-end phone (a GLES2 phone with 1 GB of memory, which holds the page being left
// beside the one being shown during a page turn).
struct CheckSettings {
    // One JSON object a line instead of text lines.
    bool json = false;
    // Every page's budget figures too, whether or not they pass the limits.
    bool budget = false;
    // The decoded size of a page's textures: pictures, text labels and canvas layers.
    double maxTextureMegabytes = 32;
    // Images, animated sprites, texts and canvases of a page.
    int maxSprites = 150;
    // The draw calls the renderer makes for the page's still frame where pictures cannot share
    // atlases.
    int maxDrawCalls = 50;

    enum class Taken { Yes, NotAnOption, Bad };
    // Takes the option at args[at] (and its value after it, or after "="), moving `at` past what it
    // took. NotAnOption when args[at] is none of check's options; Bad with `problem` said when the
    // option's value is missing or not a sensible number.
    Taken take(const std::vector<std::string>& args, size_t& at, std::string& problem);
    // The options' lines of the usage text.
    static std::string usage();
};
