/*
 * Tells a test how and in what order the engine drove an action, through counters, the list of t
 * values and an optional log. Probes that share one log interleave their lines there, so order
 * across several actions can be compared.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

#include <string>
#include <vector>

// An interval action that records what the engine does to it: starts, every t, stops.
class ProbeAction : public engine::ActionInterval {
  public:
    ProbeAction(float duration, std::string name, std::vector<std::string>* log)
        : ActionInterval(duration), m_name(std::move(name)), m_log(log) {}

    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
        if (m_log) m_log->push_back(m_name + ":start");
    }
    void update(float t) override {
        ts.push_back(t);
        // Only the exact end values are logged: updates at 0, 0.5 and 1 give two log lines but
        // three entries in ts.
        if (m_log && (t == 0 || t == 1)) m_log->push_back(m_name + ":" + (t == 0 ? "0" : "1"));
    }
    void stop() override {
        ++stops;
        if (m_log) m_log->push_back(m_name + ":stop");
        ActionInterval::stop();
    }
    ProbeAction* clone() const override {
        // The copy starts with zero counts and an empty ts, yet writes to the same log under the
        // same name.
        auto* copy = new ProbeAction(m_duration, m_name, m_log);
        copy->autorelease();
        return copy;
    }

    // Compares floats exactly, so it suits values such as 0 and 1 that arrive unrounded.
    int countOf(float t) const {
        int n = 0;
        for (float v : ts)
            n += v == t;
        return n;
    }

    std::vector<float> ts;
    int starts = 0, stops = 0;

  private:
    std::string m_name;
    // Not owned: the vector must outlive the probe and its clones. Null turns logging off.
    std::vector<std::string>* m_log;
};
