/*
 * Turns the command line into a PlayerOptions or a one-line error. parse() walks the arguments
 * once, looks each option up in kOptions and hands it with its value to apply(), which stores or
 * refuses it; an argument that is not an option is the book. Numbers go through readPositive(),
 * which parseResolutionText() uses for both halves of a size. usage() joins the help texts with
 * the window's key help. A new option needs an Option value, a row in kOptions, a case in apply()
 * and a line in kOptionsHelp.
 */
#include "hosts/desktop/PlayerOptions.h"

#include "hosts/desktop/WindowInput.h"

#include <cerrno>
#include <cstdlib>

namespace {

// strtoll by itself would skip leading spaces and take a sign, so the first character must be a
// digit: "+5", " 5" and "-5" are refused. out is written only on success.
bool readPositive(const std::string& text, long long limit, long long& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // A number too big for long long is reported through errno, hence the reset before the call.
    // The end check refuses trailing text, as in "12a".
    if (errno == ERANGE || *end != '\0' || value < 1 || value > limit) return false;
    out = value;
    return true;
}

enum class Option {
    Headless,
    Size,
    Script,
    Trace,
    Screenshot,
    Frames,
    Storage,
    Out,
    Preview,
    ShowSensors,
    Inspect,
    Verbose,
    Help
};

struct OptionSpec {
    const char* name;
    Option option;
    bool takesValue;
};

// takesValue decides whether parse() consumes the next argument, so a wrong flag here would shift
// how the rest of the command line is read.
constexpr OptionSpec kOptions[] = {
    {"--headless", Option::Headless, false},
    {"--size", Option::Size, true},
    {"--script", Option::Script, true},
    {"--trace", Option::Trace, true},
    {"--screenshot", Option::Screenshot, true},
    {"--frames", Option::Frames, true},
    {"--storage", Option::Storage, true},
    {"--out", Option::Out, true},
    {"--preview", Option::Preview, false},
    {"--show-sensors", Option::ShowSensors, false},
    {"--inspect", Option::Inspect, false},
    {"--verbose", Option::Verbose, false},
    {"--help", Option::Help, false},
    {"-h", Option::Help, false},
};

// value is empty for the options that take none. An option given twice overwrites its field, so
// the last one wins. Paths are stored as given, without a look at the disk.
bool apply(Option option, const std::string& value, PlayerOptions& out, std::string& error) {
    switch (option) {
    case Option::Headless:
        out.headless = true;
        return true;
    case Option::Preview:
        out.preview = true;
        return true;
    case Option::ShowSensors:
        out.showSensors = true;
        return true;
    case Option::Inspect:
        out.inspect = true;
        return true;
    case Option::Verbose:
        out.verbose = true;
        return true;
    case Option::Help:
        out.help = true;
        return true;
    case Option::Size:
        if (!parseResolutionText(value, out.screenWidth, out.screenHeight)) {
            error = "--size wants WIDTHxHEIGHT in pixels, e.g. 1024x768, not \"" + value + "\"";
            return false;
        }
        out.sizeGiven = true;
        return true;
    case Option::Frames: {
        long long frames;
        // readPositive() starts at 1, so zero is taken here. It is a set value, distinct from the
        // empty frames of a command line without the option.
        if (value == "0") {
            out.frames = 0;
            return true;
        }
        if (!readPositive(value, 1000000000LL, frames)) {
            error = "--frames wants a whole number of frames, not \"" + value + "\"";
            return false;
        }
        out.frames = frames;
        return true;
    }
    case Option::Script:
        out.scriptPath = value;
        return true;
    case Option::Trace:
        out.tracePath = value;
        return true;
    case Option::Screenshot:
        out.screenshotPath = value;
        return true;
    case Option::Storage:
        out.storagePath = value;
        return true;
    case Option::Out:
        out.outDir = value;
        return true;
    }
    return false;
}

// What --help shows: the options, then the window's keys, then the exit statuses.
constexpr const char* kOptionsHelp =
    "usage: lumeko-player [options] BOOK\n"
    "  BOOK                a folder with book.xml, a .zip or .obb holding it (at its root or in its\n"
    "                      one folder), or a path through an archive such as title.zip/book/\n"
    "  --headless          no window (SDL offscreen driver); virtual clock, 1/60 s a frame\n"
    "  --size WxH          screen resolution the host reports (default 1024x768)\n"
    "  --script FILE       input script; it starts when the book's first page is on screen; in a\n"
    "                      window it plays on top of live input\n"
    "  --trace FILE        write the trace (JSON lines); \"-\" for standard output\n"
    "  --screenshot FILE   write a PNG of the last frame at exit\n"
    "  --out DIR           write relative screenshot paths (--screenshot, the script's) into DIR\n"
    "                      (made when missing) instead of the working directory\n"
    "  --frames N          headless: stop after N frames (default: end of script, else 600)\n"
    "  --storage DIR       the host's external storage path (default: a folder per user)\n"
    "  --preview           start into the live-preview waiting page\n"
    "  --show-sensors      paint the sensor zones (invisible in play)\n"
    "  --inspect           draw the inspector overlay over the page, into screenshots too (key I\n"
    "                      in a window): outlines with tags and states, sensor zones, drag areas\n"
    "                      and magnets, physics bodies and joints, the last triggers offered\n"
    "  --verbose           the host's debug log on standard error too (else in the trace only;\n"
    "                      standard error has the warnings an author must act on)\n"
    "  --help              this text\n";

constexpr const char* kScriptHelp =
    "script commands (one a line, '#' starts a comment, seconds of virtual time, screen pixels\n"
    "from the top left):\n"
    "  wait S, frames N, screenshot PATH, down ID X Y, move ID X Y, up ID X Y, cancel ID, tap X Y,\n"
    "  drag X1 Y1 X2 Y2 S, shake, tilt X Y Z, blow, first, exit, background, foreground,\n"
    "  orientation, key NAME (a key of the window by SDL's name: I, PageUp, PageDown, P, ., ...)\n";

constexpr const char* kExitHelp =
    "exit status: 0 a clean run; 1 the book cannot be opened or no page of it can be played;\n"
    "  2 bad arguments, an unwritable trace or screenshot, or a window without a display;\n"
    "  130 / 143 stopped by SIGINT / SIGTERM\n";

} // namespace

// Splits at the first x: "1024x768" gives 1024 and 768, while "10x20x30" fails because "20x30" is
// not a whole number. On failure width and height keep their old values.
bool parseResolutionText(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long w, h;
    // 16384 is beyond any screen and keeps width * height * 4 far from overflowing an int.
    if (!readPositive(text.substr(0, x), 16384, w) || !readPositive(text.substr(x + 1), 16384, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PlayerOptions::parse(const std::vector<std::string>& args, PlayerOptions& out, std::string& error) {
    // Starting from the defaults means nothing of an earlier parse survives. After a failure out
    // still holds what was read before the bad argument.
    out = PlayerOptions();
    bool onlyBook = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!onlyBook && arg == "--") {
            onlyBook = true;
            continue;
        }
        // A lone "-" is too short to be an option and counts as the book; after "--", so does
        // anything that starts with a dash.
        if (!onlyBook && arg.size() > 1 && arg[0] == '-') {
            std::string name = arg;
            std::string value;
            bool inlineValue = false;
            // Only names with two dashes are split at "=": "--size=800x600" gives a name and a
            // value, while "-h=1" stays whole and is reported as unknown.
            if (size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
            const OptionSpec* spec = nullptr;
            for (const OptionSpec& candidate : kOptions)
                if (name == candidate.name) spec = &candidate;
            if (!spec) {
                error = "unknown option " + name;
                return false;
            }
            if (spec->takesValue && !inlineValue) {
                if (i + 1 >= args.size()) {
                    error = name + " needs a value";
                    return false;
                }
                // The next argument is taken as it stands, dash or not, which is how "--trace -"
                // reaches standard output. The increment keeps the loop from reading it again as
                // an option or a book.
                value = args[++i];
            } else if (!spec->takesValue && inlineValue) {
                error = name + " takes no value";
                return false;
            }
            if (!apply(spec->option, value, out, error)) return false;
            continue;
        }
        if (!out.book.empty()) {
            error = "one book at a time: both \"" + out.book + "\" and \"" + arg + "\" were given";
            return false;
        }
        out.book = arg;
    }
    // This waits until the loop is over because --help or --preview, which need no book, may stand
    // anywhere on the line.
    if (out.book.empty() && !out.help && !out.preview) {
        error = "no BOOK given";
        return false;
    }
    return true;
}

std::string PlayerOptions::usage() {
    return std::string(kOptionsHelp) + "in a window: " + WindowInput::keyHelp() + "\n" + kScriptHelp +
           kExitHelp;
}
