#pragma once

#include "JsonLine.h"

#include <string>
#include <vector>

// One headless run of lumeko-player on a book under an input script, with its trace read back.
struct PlayerRun {
    int status = -1;
    std::string err;
    std::vector<JsonValue> trace;
    bool traceValid = true;

    // Plays `book` headless with the script text and any further options; the trace goes to
    // standard output, screenshots with relative paths into `workDir`.
    static PlayerRun play(const std::string& book, const std::string& script, const std::string& workDir,
                          const std::vector<std::string>& options = {});

    std::vector<const JsonValue*> events(const std::string& ev) const;
    // The numbers of the pages in the order they were shown.
    std::vector<int> pagesShown() const;
    // Kinds of the page transitions, in order.
    std::vector<int> transitionKinds() const;
    // Trigger offers to the object `tag` with this trigger number.
    std::vector<const JsonValue*> triggers(int tag, int trigger) const;
    // Offers of `trigger` to `tag` that started something.
    std::vector<const JsonValue*> startedTriggers(int tag, int trigger) const;
    // Action events whose target is `target` in one phase (built, refused, start or end), of one
    // type or of any (-1).
    std::vector<const JsonValue*> actions(int target, const std::string& phase, int type = -1) const;
    // State changes of `tag` as (from, to) pairs, in order.
    std::vector<std::pair<int, int>> states(int tag) const;
    const JsonValue* firstState(int tag, int from, int to) const;
};

// The first of the named fields that holds a number, else `fallback`.
double number(const JsonValue& e, std::initializer_list<const char*> names, double fallback = -9999);
// A trigger event whose offer started at least one action.
bool triggerStartedSomething(const JsonValue& e);
bool phaseIs(const JsonValue& e, const std::string& phase);

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A PNG screenshot, pixels addressed in screen points from the top-left corner.
class Screenshot {
  public:
    bool load(const std::string& path);
    Rgb at(int x, int y) const;
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Fraction of the sampled pixels (every 8th point each way) that differ from `other` by more
    // than `tolerance` in some channel.
    double differenceTo(const Screenshot& other, int tolerance = 24) const;
    // Pixels (of all) that differ from `other`'s at all; every pixel when the sizes differ.
    int differingPixels(const Screenshot& other) const;

  private:
    int m_width = 0, m_height = 0;
    std::vector<unsigned char> m_rgba;
};

// Each channel within `tolerance`.
bool near(const Rgb& a, const Rgb& b, int tolerance = 40);
std::string describe(const Rgb& c);
