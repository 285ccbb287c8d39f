#pragma once

#include <functional>
#include <string>

namespace engine {

// Where engine and player log lines go. The host layer installs a sink that forwards to the
// host's debug log (and, in the desktop player, to the trace); until then lines go to stderr.
using LogSink = std::function<void(const char* tag, const char* message)>;

void setLogSink(LogSink sink);
void logLine(const char* tag, const std::string& message);
// printf-style convenience for engine code.
void logFormat(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace engine
