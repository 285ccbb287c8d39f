/*
 * Runs a program as a child process, collects its two output streams and its status, and turns
 * trace text into JSON events. runProgram opens the pipes and spawns the child, drain() reads
 * until both pipes end, and only then is the child waited for. splitLines and readTrace work on
 * the collected text, and traceEvents picks events out of the result by name.
 */
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Reads both pipes until the program has closed them; `watch` sees standard output as it grows,
// and every `watchEveryMs` when that is above 0.
void drain(int outFd, int errFd, std::string& out, std::string& err,
           const std::function<void(const std::string&)>& watch, int watchEveryMs) {
    // Both pipes are polled together: reading one to its end first could leave the child blocked
    // on the other once that pipe is full.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    const bool timed = watch && watchEveryMs > 0;
    auto nextWatch = std::chrono::steady_clock::now();
    while (open > 0) {
        if (timed && std::chrono::steady_clock::now() >= nextWatch) {
            watch(out);
            nextWatch = std::chrono::steady_clock::now() + std::chrono::milliseconds(watchEveryMs);
        }
        if (poll(fds, 2, timed ? watchEveryMs : -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[8192];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            // After a hang-up the data still in the pipe is read over further rounds; 0 or an
            // error ends the stream. poll ignores the entry once its fd is -1.
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
                if (i == 0 && watch) watch(out);
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

ProgramOutput runProgram(std::vector<std::string> args, const OutputWatch& watch, int watchEveryMs) {
    ProgramOutput result;
    int outPipe[2], errPipe[2];
    // Close-on-exec: a program another thread starts meanwhile must not hold these pipes open (its
    // copies would keep this one's output from ending). The child's own ends are the duplicates.
    if (args.empty() || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<char*> argv;
    // The pointers go into the strings of args, which must stay unchanged until the spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copies of the write ends must go, or drain() would never see the end of the
    // output.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    const std::function<void(const std::string&)> watchThis =
        watch ? [&](const std::string& out) { watch(pid, out); } : std::function<void(const std::string&)>();
    drain(outPipe[0], errPipe[0], result.out, result.err, watchThis, watchEveryMs);
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit with 2 gives 2; death by SIGTERM, signal 15, gives 143.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Blank lines are kept, and a final newline adds no line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// valid is only ever cleared here, so the caller sets it to true first. A bad line is reported as
// a test failure and left out.
std::vector<JsonValue> readTrace(const std::string& out, std::initializer_list<const char*> required,
                                 bool& valid) {
    std::vector<JsonValue> trace;
    for (const std::string& line : splitLines(out)) {
        JsonValue value;
        bool ok = JsonValue::parse(line, value) && value.type == JsonValue::Type::Object;
        for (const char* key : required)
            ok = ok && value.has(key);
        if (!ok) {
            ADD_FAILURE() << "not a trace line: " << line;
            valid = false;
            continue;
        }
        trace.push_back(std::move(value));
    }
    return trace;
}

// The pointers go into trace, which must outlive them and not grow or shrink meanwhile.
std::vector<const JsonValue*> traceEvents(const std::vector<JsonValue>& trace, const std::string& ev) {
    std::vector<const JsonValue*> found;
    for (const JsonValue& line : trace)
        if (line["ev"].text == ev) found.push_back(&line);
    return found;
}
