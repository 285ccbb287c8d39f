#include "PlayerRun.h"

#include "engine/platform/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs the program with both pipes drained at once, so that a full one never stalls it.
int spawnAndCollect(std::vector<std::string> all, std::string& out, std::string& err) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return -1;
    }
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[8192];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int asInt(const JsonValue& v) {
    return static_cast<int>(v.number);
}

} // namespace

PlayerRun PlayerRun::play(const std::string& book, const std::string& script, const std::string& workDir) {
    PlayerRun run;
    const std::string scriptPath = workDir + "/input.script";
    std::ofstream(scriptPath) << script;
    std::string out;
    run.status = spawnAndCollect({LUMEKO_PLAYER_BINARY, "--headless", "--trace", "-", "--storage",
                                  workDir + "/storage", "--script", scriptPath, book},
                                 out, run.err);
    for (const std::string& line : splitLines(out)) {
        JsonValue value;
        if (!JsonValue::parse(line, value) || value.type != JsonValue::Type::Object || !value.has("ev")) {
            ADD_FAILURE() << "not a trace line: " << line;
            run.traceValid = false;
            continue;
        }
        run.trace.push_back(std::move(value));
    }
    return run;
}

std::vector<const JsonValue*> PlayerRun::events(const std::string& ev) const {
    std::vector<const JsonValue*> found;
    for (const JsonValue& line : trace)
        if (line["ev"].text == ev) found.push_back(&line);
    return found;
}

std::vector<int> PlayerRun::pagesShown() const {
    std::vector<int> pages;
    for (const JsonValue* e : events("page"))
        if ((*e)["phase"].text == "shown") pages.push_back(asInt((*e)["number"]));
    return pages;
}

std::vector<int> PlayerRun::transitionKinds() const {
    std::vector<int> kinds;
    for (const JsonValue* e : events("transition"))
        kinds.push_back(static_cast<int>(number(*e, {"kind"})));
    return kinds;
}

std::vector<const JsonValue*> PlayerRun::triggers(int tag, int trigger) const {
    std::vector<const JsonValue*> found;
    for (const JsonValue* e : events("trigger"))
        if (number(*e, {"tag"}) == tag && number(*e, {"trigger"}) == trigger) found.push_back(e);
    return found;
}

std::vector<const JsonValue*> PlayerRun::startedTriggers(int tag, int trigger) const {
    std::vector<const JsonValue*> found;
    for (const JsonValue* e : triggers(tag, trigger))
        if (triggerStartedSomething(*e)) found.push_back(e);
    return found;
}

std::vector<const JsonValue*> PlayerRun::actions(int target, const std::string& phase, int type) const {
    std::vector<const JsonValue*> found;
    for (const JsonValue* e : events("action"))
        if (number(*e, {"target"}) == target && phaseIs(*e, phase) &&
            (type < 0 || number(*e, {"type"}) == type))
            found.push_back(e);
    return found;
}

std::vector<std::pair<int, int>> PlayerRun::states(int tag) const {
    std::vector<std::pair<int, int>> changes;
    for (const JsonValue* e : events("state"))
        if (number(*e, {"tag"}) == tag)
            changes.emplace_back(static_cast<int>(number(*e, {"from"})),
                                 static_cast<int>(number(*e, {"to"})));
    return changes;
}

const JsonValue* PlayerRun::firstState(int tag, int from, int to) const {
    for (const JsonValue* e : events("state"))
        if (number(*e, {"tag"}) == tag && number(*e, {"from"}) == from && number(*e, {"to"}) == to) return e;
    return nullptr;
}

double number(const JsonValue& e, std::initializer_list<const char*> names, double fallback) {
    for (const char* name : names)
        if (e.has(name) && e[name].type == JsonValue::Type::Number) return e[name].number;
    return fallback;
}

bool triggerStartedSomething(const JsonValue& e) {
    return e["started"].boolean;
}

bool phaseIs(const JsonValue& e, const std::string& phase) {
    return e["phase"].text == phase;
}

bool Screenshot::load(const std::string& path) {
    engine::Image image;
    if (!image.initWithImageFile(path)) return false;
    m_width = image.getWidth();
    m_height = image.getHeight();
    m_rgba.assign(image.getData(), image.getData() + size_t(m_width) * size_t(m_height) * 4);
    return true;
}

Rgb Screenshot::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {-1, -1, -1};
    const unsigned char* p = m_rgba.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

double Screenshot::differenceTo(const Screenshot& other, int tolerance) const {
    int differing = 0, sampled = 0;
    for (int y = 0; y < m_height; y += 8)
        for (int x = 0; x < m_width; x += 8) {
            ++sampled;
            if (!near(at(x, y), other.at(x, y), tolerance)) ++differing;
        }
    return sampled ? double(differing) / sampled : 0;
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string describe(const Rgb& c) {
    return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}
