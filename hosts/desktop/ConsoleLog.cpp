#include "hosts/desktop/ConsoleLog.h"

#include "engine/base/TextEscape.h"

namespace {

struct WarningLine {
    const char* tag;
    const char* start; // the message starts with this
};

// Log lines that tell of something the author of the book must fix, each named by one line only:
// a missing picture is told by the file layer ("file not found: PATH"); the picture, texture and
// sprite layers above it, which say the same of the same file, are not in the table.
constexpr WarningLine kAuthorWarnings[] = {
    {"FileUtils", "file not found: "},
    {"FileUtils", "not a regular file: "},
    {"FileUtils", "file too large: "},
    {"FileUtils", "cannot open file: "},
    {"FileUtils", "short read "},
    {"FileUtils", "cannot open the archive "},
    {"FileUtils", "entry "},
    {"FileUtils", "cannot open entry "},
    {"BookStorage", "refused "},
    {"BookStorage", "cannot read "},
    {"BookStorage", "font "},
    {"Image", "picture "},
    {"LabelTTF", "font "},
    {"LabelTTF", "text of "},
    {"SoundManager", "sound does not decode: "},
    {"AudioEngine", "cannot decode "},
    {"lumeko-player", "cannot play the long sound "},
    {"lumeko-player", "cannot write the screenshot "},
    {"lumeko-player", "no microphone "},
};

} // namespace

std::string ConsoleLog::authorWarning(const std::string& tag, const std::string& message) {
    for (const WarningLine& line : kAuthorWarnings)
        if (tag == line.tag && message.rfind(line.start, 0) == 0) return "warning: " + message;
    return {};
}

void ConsoleLog::logLine(const std::string& tag, const std::string& message) {
    if (m_verbose) {
        write("[" + tag + "] " + message);
        return;
    }
    const std::string warning = authorWarning(tag, message);
    if (warning.empty() || !m_warned.insert(warning).second) return;
    if (m_launching)
        m_heldWarnings.push_back(warning);
    else
        write("lumeko-player: " + warning);
}

void ConsoleLog::launchEnded(bool succeeded) {
    m_launching = false;
    if (succeeded)
        for (const std::string& warning : m_heldWarnings)
            write("lumeko-player: " + warning);
    m_heldWarnings.clear();
}

void ConsoleLog::error(const std::string& message) {
    write("lumeko-player: " + message);
}

void ConsoleLog::write(const std::string& line) {
    std::fprintf(m_out, "%s\n", engine::printableText(line).c_str());
    std::fflush(m_out);
}
