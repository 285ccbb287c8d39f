/*
 * Runs the player headless on a book with a scripted input, then answers questions about what it
 * did. The run's exit status, error text and parsed trace are kept in one object, and the queries
 * filter that trace by event name first, then by tag, trigger, target or phase. Those that return
 * events hand out pointers into the trace, so the run must outlive them. Screenshots are loaded
 * separately from the files a script wrote, and are compared by colour within a tolerance.
 */
#include "PlayerRun.h"

#include "ProgramRun.h"
#include "engine/platform/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

int asInt(const JsonValue& v) {
    return static_cast<int>(v.number);
}

} // namespace

PlayerRun PlayerRun::play(const std::string& book, const std::string& script, const std::string& workDir,
                          const std::vector<std::string>& options) {
    PlayerRun run;
    const std::string scriptPath = workDir + "/input.script";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the player starts. A failed write goes unnoticed here; the work folder must already
    // exist.
    std::ofstream(scriptPath) << script;
    std::vector<std::string> args = {LUMEKO_PLAYER_BINARY, "--headless", "--trace", "-",        "--storage",
                                     workDir + "/storage", "--out",      workDir,   "--script", scriptPath};
    // Extra options go in before the book, which stays the last argument.
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(book);
    ProgramOutput output = runProgram(std::move(args));
    run.status = output.status;
    run.err = std::move(output.err);
    run.trace = readTrace(output.out, {"ev"}, run.traceValid);
    return run;
}

std::vector<const JsonValue*> PlayerRun::events(const std::string& ev) const {
    return traceEvents(trace, ev);
}

// A page shown twice is listed twice, so the result is the reading order, not a set.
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

// A negative type matches actions of every type.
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

// Takes the first name that is present and holds a number; a name holding text, say, is passed
// over for the next.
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

// On failure the earlier picture is left as it was.
bool Screenshot::load(const std::string& path) {
    engine::Image image;
    if (!image.initWithImageFile(path)) return false;
    m_width = image.getWidth();
    m_height = image.getHeight();
    m_rgba.assign(image.getData(), image.getData() + size_t(m_width) * size_t(m_height) * 4);
    return true;
}

// A point outside gives -1 in each channel, which no pixel holds, so callers may probe past the
// edges.
Rgb Screenshot::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {-1, -1, -1};
    const unsigned char* p = m_rgba.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

// Samples every eighth pixel both ways: 1024 x 768 gives 128 x 96 = 12288 points, so a result
// below 0.01 allows 122 differing ones. An empty picture yields 0.
double Screenshot::differenceTo(const Screenshot& other, int tolerance) const {
    int differing = 0, sampled = 0;
    for (int y = 0; y < m_height; y += 8)
        for (int x = 0; x < m_width; x += 8) {
            ++sampled;
            if (!near(at(x, y), other.at(x, y), tolerance)) ++differing;
        }
    return sampled ? double(differing) / sampled : 0;
}

int Screenshot::differingPixels(const Screenshot& other) const {
    // Unequal sizes count as wholly different, and at least 1, so an empty picture never equals a
    // filled one.
    if (m_width != other.m_width || m_height != other.m_height) return std::max(m_width * m_height, 1);
    int differing = 0;
    // Compares three of each pixel's four bytes, leaving alpha out.
    for (size_t i = 0; i < m_rgba.size(); i += 4)
        differing += !std::equal(m_rgba.begin() + long(i), m_rgba.begin() + long(i) + 3,
                                 other.m_rgba.begin() + long(i));
    return differing;
}

// Each channel must be within the tolerance, bounds included: with 24, a channel of 32 accepts 8
// to 56.
bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string describe(const Rgb& c) {
    return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}
