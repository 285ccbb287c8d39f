/*
 * Parses the options of the check command and writes their help text. Two tables link option names
 * to settings through member pointers, and take() walks them to handle one option per call, moving
 * the caller's index past what it used. Limits are validated before they are stored, so a refused
 * value leaves the settings unchanged.
 */
#include "tools/lumeko-book/CheckSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct FlagOption {
    const char* name;
    bool CheckSettings::*field;
};

// Exactly one of the two pointers is set in each row; the one that is set also tells whether the
// value must be a whole number.
struct LimitOption {
    const char* name;
    double CheckSettings::*real;
    int CheckSettings::*whole;
};

constexpr FlagOption kFlags[] = {
    {"--json", &CheckSettings::json},
    {"--budget", &CheckSettings::budget},
};

// A new limit needs a row here to be recognised, and its own lines in usage(), which does not read
// this table.
constexpr LimitOption kLimits[] = {
    {"--max-texture-mb", &CheckSettings::maxTextureMegabytes, nullptr},
    {"--max-sprites", nullptr, &CheckSettings::maxSprites},
    {"--max-draw-calls", nullptr, &CheckSettings::maxDrawCalls},
};

// A limit is a positive number; the counts are whole numbers of a sensible size.
bool readLimit(const std::string& text, bool whole, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The first test refuses trailing characters, as in "12MB"; errno catches numbers out of range
    // such as "1e999"; isfinite catches "inf" and "nan", which strtod accepts.
    if (*end != '\0' || errno != 0 || !std::isfinite(value) || value <= 0) return false;
    // The bound of 1e9 keeps the later conversion to int in range. "1e3" passes as 1000, while
    // "2.5" is refused.
    if (whole && (value != std::floor(value) || value > 1e9)) return false;
    out = value;
    return true;
}

} // namespace

// `at` must be a valid index into `args`. It advances only on Yes: by one for a flag or
// "--max-sprites=50", by two for "--max-sprites 50". On Bad or NotAnOption it stays where it was.
CheckSettings::Taken CheckSettings::take(const std::vector<std::string>& args, size_t& at,
                                         std::string& problem) {
    const std::string& arg = args[at];
    for (const FlagOption& flag : kFlags) {
        if (arg != flag.name) continue;
        this->*flag.field = true;
        ++at;
        return Taken::Yes;
    }
    for (const LimitOption& limit : kLimits) {
        const std::string name = limit.name;
        std::string value;
        size_t next = at + 1;
        if (arg == name) {
            if (next >= args.size()) {
                problem = name + " needs a number";
                return Taken::Bad;
            }
            // The next argument is taken as the value whatever it looks like, so "--max-sprites
            // --json" is reported as a bad number.
            value = args[next++];
        } else if (arg.compare(0, name.size() + 1, name + "=") == 0) {
            value = arg.substr(name.size() + 1);
        } else {
            continue;
        }
        double number = 0;
        if (!readLimit(value, limit.whole != nullptr, number)) {
            problem = name + " takes a positive " + (limit.whole ? "whole number" : "number") + ", not \"" +
                      value + "\"";
            return Taken::Bad;
        }
        if (limit.real) this->*limit.real = number;
        if (limit.whole) this->*limit.whole = static_cast<int>(number);
        at = next;
        return Taken::Yes;
    }
    return Taken::NotAnOption;
}

std::string CheckSettings::usage() {
    // The defaults come from a freshly built object, so the help follows any change to the initial
    // values.
    const CheckSettings defaults;
    char megabytes[32];
    // %g prints a whole value without a decimal point or trailing zeros, which std::to_string
    // would add for a double.
    std::snprintf(megabytes, sizeof megabytes, "%g", defaults.maxTextureMegabytes);
    return std::string(
               "  check options:\n"
               "    --json               the same findings as JSON lines: one object a finding with\n"
               "                         \"rule\", \"page\", \"tag\", \"action\", \"what\", \"fix\" and the\n"
               "                         text \"line\", then {\"summary\": ...}\n"
               "    --budget             also each page's budget figures (\"page N budget: ...\"),\n"
               "                         within the limits or not\n"
               "    --max-texture-mb MB  warn when a page's textures take more than MB megabytes\n"
               "                         decoded (pictures at 4 bytes a pixel, texts at 1, a canvas's\n"
               "                         two layers at 4; default ") +
           megabytes +
           ")\n"
           "    --max-sprites N      warn when a page has more than N images, animated sprites, texts\n"
           "                         and canvases (default " +
           std::to_string(defaults.maxSprites) +
           ")\n"
           "    --max-draw-calls N   warn when the page's first frame takes more than N draw calls\n"
           "                         where pictures cannot share atlases, every picture a texture\n"
           "                         of its own (default " +
           std::to_string(defaults.maxDrawCalls) + ")\n";
}
