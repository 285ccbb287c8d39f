#pragma once

#include "JsonLine.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

// What a finished program left behind.
struct ProgramOutput {
    // The exit status, 128 + the signal when it was killed, -1 when it could not be started.
    int status = -1;
    std::string out, err;
};

// Sees the running program's standard output each time it grows (to signal it at some point),
// and with an interval also at least that often (to read its state from outside while it runs).
using OutputWatch = std::function<void(pid_t pid, const std::string& outSoFar)>;

// Runs the program at args[0] with args as its argument vector, both pipes drained at once so
// that a full one never stalls it.
ProgramOutput runProgram(std::vector<std::string> args, const OutputWatch& watch = {}, int watchEveryMs = 0);

std::vector<std::string> splitLines(const std::string& text);

// The lines of a trace as JSON objects. A line that is not an object holding every one of
// `required` is a test failure and makes `valid` false.
std::vector<JsonValue> readTrace(const std::string& out, std::initializer_list<const char*> required,
                                 bool& valid);

// The trace's events named `ev`, in order.
std::vector<const JsonValue*> traceEvents(const std::vector<JsonValue>& trace, const std::string& ev);
