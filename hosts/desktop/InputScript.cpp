/*
 * Turns script text into a list of ScriptCommand values, driven by a table with one row per
 * command word. load() reads a file whole and passes its text to parse(), which cuts comments,
 * skips blank lines and gives what remains to parseLine(). That function finds the first word's
 * row and walks its argument pattern, so the table decides how many arguments a command takes and
 * of what type. The first wrong line ends the parse, and its message gains the line number in
 * parse() and the path in load().
 */
#include "hosts/desktop/InputScript.h"

#include "hosts/desktop/WindowInput.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Argument patterns: 'i' touch id, 'n' number, 'd' duration (>= 0), 'c' count (whole, >= 0),
// 'p' path (the rest of the line), 'k' a key of the window by its name.
struct CommandSpec {
    const char* name;
    ScriptCommand::Kind kind;
    const char* arguments;
};

// A kind without a row cannot be written in a script, and nameOf() gives "?" for it. A 'p' must
// end its pattern, because parseLine() returns once it has the path.
constexpr CommandSpec kCommands[] = {
    {"wait", ScriptCommand::Kind::Wait, "d"},
    {"frames", ScriptCommand::Kind::Frames, "c"},
    {"screenshot", ScriptCommand::Kind::Screenshot, "p"},
    {"down", ScriptCommand::Kind::Down, "inn"},
    {"move", ScriptCommand::Kind::Move, "inn"},
    {"up", ScriptCommand::Kind::Up, "inn"},
    {"cancel", ScriptCommand::Kind::Cancel, "i"},
    {"tap", ScriptCommand::Kind::Tap, "nn"},
    {"drag", ScriptCommand::Kind::Drag, "nnnnd"},
    {"shake", ScriptCommand::Kind::Shake, ""},
    {"tilt", ScriptCommand::Kind::Tilt, "nnn"},
    {"blow", ScriptCommand::Kind::Blow, ""},
    {"first", ScriptCommand::Kind::First, ""},
    {"exit", ScriptCommand::Kind::Exit, ""},
    {"background", ScriptCommand::Kind::Background, ""},
    {"foreground", ScriptCommand::Kind::Foreground, ""},
    {"orientation", ScriptCommand::Kind::Orientation, ""},
    {"key", ScriptCommand::Kind::Key, "k"},
};

const CommandSpec* findCommand(const std::string& name) {
    for (const CommandSpec& spec : kCommands)
        if (name == spec.name) return &spec;
    return nullptr;
}

bool readNumber(const std::string& word, double& out) {
    // Without this check an empty word would pass as 0: strtod() stops at its start, which is also
    // its end.
    if (word.empty()) return false;
    // strtod() sets errno only on failure, so a stale ERANGE would reject a good number.
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    // The end check refuses "12px"; strtod() accepts "inf" and "nan", so isfinite() has to stop
    // those.
    if (errno == ERANGE || end != word.c_str() + word.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool readWhole(const std::string& word, long long& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(word.c_str(), &end, 10);
    // Base 10 stops at the first non-digit, so "1.5" and "1e3" are refused rather than cut to 1.
    if (errno == ERANGE || end != word.c_str() + word.size()) return false;
    out = value;
    return true;
}

// '\r' counts as blank because load() reads in binary mode, where CRLF line ends keep it.
std::string trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// Reads one non-empty, comment-free line into `command`; the message says what is wrong.
bool parseLine(const std::string& text, int lineNumber, ScriptCommand& command, std::string& message) {
    std::istringstream words(text);
    std::string name;
    words >> name;
    const CommandSpec* spec = findCommand(name);
    if (!spec) {
        message = "unknown command \"" + name + "\"";
        return false;
    }
    command = ScriptCommand();
    command.kind = spec->kind;
    command.line = lineNumber;
    for (const char* a = spec->arguments; *a; ++a) {
        if (*a == 'p') {
            std::string rest;
            // Takes the whole rest of the line, so a path may contain spaces: "screenshot page
            // 1.png" gives "page 1.png".
            std::getline(words, rest);
            command.path = trim(rest);
            if (command.path.empty()) {
                message = name + " needs a file path";
                return false;
            }
            return true;
        }
        std::string word;
        if (!(words >> word)) {
            const size_t count = std::char_traits<char>::length(spec->arguments);
            message = name + " needs " + std::to_string(count) + (count == 1 ? " argument" : " arguments");
            return false;
        }
        if (*a == 'k') {
            command.key = WindowInput::keyNamed(word);
            if (command.key == 0) {
                message = "\"" + word + "\" is not a key of the player's window";
                return false;
            }
        } else if (*a == 'i') {
            long long id;
            // The upper bound keeps the cast to int below in range.
            if (!readWhole(word, id) || id < 0 || id > 1000000) {
                message = "touch id \"" + word + "\" is not a whole number from 0";
                return false;
            }
            command.touchId = static_cast<int>(id);
        } else if (*a == 'c') {
            long long count;
            if (!readWhole(word, count) || count < 0 || count > 100000000) {
                message = "frame count \"" + word + "\" is not a whole number from 0";
                return false;
            }
            command.numbers.push_back(static_cast<double>(count));
        } else {
            double value;
            if (!readNumber(word, value)) {
                message = "\"" + word + "\" is not a number";
                return false;
            }
            // Only durations are held to a range; coordinates and tilt values may be negative.
            if (*a == 'd' && (value < 0 || value > 1e6)) {
                message = "duration \"" + word + "\" must be from 0 seconds";
                return false;
            }
            // "down 1 40 50" ends with touchId 1 and numbers {40, 50}.
            command.numbers.push_back(value);
        }
    }
    std::string extra;
    // A command with an empty pattern skips the loop and comes straight here, so "blow 3" is
    // refused.
    if (words >> extra) {
        message = "unexpected \"" + extra + "\" after " + name;
        return false;
    }
    return true;
}

} // namespace

const char* ScriptCommand::nameOf(Kind kind) {
    for (const CommandSpec& spec : kCommands)
        if (spec.kind == kind) return spec.name;
    return "?";
}

bool InputScript::parse(const std::string& text, std::string& error) {
    m_commands.clear();
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    std::vector<ScriptCommand> commands;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so messages match the numbers an
        // editor shows.
        ++lineNumber;
        size_t hash = line.find('#');
        // A '#' cuts the line wherever it stands, even inside a screenshot path.
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        ScriptCommand command;
        std::string message;
        if (!parseLine(line, lineNumber, command, message)) {
            error = "line " + std::to_string(lineNumber) + ": " + message;
            return false;
        }
        commands.push_back(std::move(command));
    }
    // Stored only once every line has parsed; after a failure the list stays empty, as cleared
    // above.
    m_commands = std::move(commands);
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream text;
    // An empty file yields an empty string, which parses as a script with no commands.
    text << file.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
