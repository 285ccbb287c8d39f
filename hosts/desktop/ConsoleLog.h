#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

// What lumeko-player writes on standard error. The trace gets every log line; standard error gets
// only what a user must act on: the warnings an author must fix (a missing picture, a sound that
// does not decode, ...), each once, and the one line that says why the run failed. With --verbose
// it gets every log line as well, as "[tag] message". Whatever a line holds (a book's file names),
// it stays one line: control characters are escaped.
//
// A log line is an author's warning when its tag and the start of its message are in the table
// of ConsoleLog.cpp; a new warning of that kind goes there.
class ConsoleLog {
  public:
    explicit ConsoleLog(bool verbose, FILE* out = stderr) : m_verbose(verbose), m_out(out) {}

    // A line of the host's debug log (or a note of the program's own).
    void logLine(const std::string& tag, const std::string& message);
    // The launch is over. The warnings of a launch that failed are dropped (the failure's own line
    // says what is wrong); those of a launch that worked are written now.
    void launchEnded(bool succeeded);
    // "lumeko-player: MESSAGE", the line that says why the run ends as it does.
    void error(const std::string& message);

    // The warning an author must act on that this line makes, or "" when it is none.
    static std::string authorWarning(const std::string& tag, const std::string& message);

  private:
    void write(const std::string& line);

    bool m_verbose;
    FILE* m_out; // not owned
    bool m_launching = true;
    std::vector<std::string> m_heldWarnings;
    std::set<std::string> m_warned;
};
