/*
 * Sends each log line to the installed sink, or to stderr when there is none. logFormat() builds
 * its text and hands it to logLine(), so both take the same route.
 */
#include "engine/base/Log.h"

#include "engine/base/TextEscape.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
} // namespace

void setLogSink(LogSink s) {
    sink() = std::move(s);
}

void logLine(const char* tag, const std::string& message) {
    if (sink()) {
        sink()(tag, message.c_str());
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", printableText(tag ? tag : "").c_str(), printableText(message).c_str());
}

void logFormat(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so the first pass reads a copy and the second the
    // original.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        // n leaves out the terminating zero: "42" gives n = 2 and needs 3 bytes.
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    logLine(tag, text);
}

} // namespace engine
