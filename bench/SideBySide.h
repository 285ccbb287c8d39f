#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// Times of a measured path and its lower bound taken in turns, one of each per round, so that the
// load of a shared machine falls on both alike; the ratio is that of their medians.
class SideBySide {
  public:
    template <class F> static double seconds(F&& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void addMeasured(double s) { m_measured.push_back(s); }
    void addLowerBound(double s) { m_lowerBound.push_back(s); }
    const std::vector<double>& measured() const { return m_measured; }
    const std::vector<double>& lowerBound() const { return m_lowerBound; }

    static double median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    static double percentile(std::vector<double> v, double p) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
        return v[i];
    }

    // Medians in milliseconds under `name`_ms and lower_bound_ms, and their ratio.
    void report(benchmark::State& state, const std::string& name) const {
        const double measured = median(m_measured), lower = median(m_lowerBound);
        state.counters[name + "_ms"] = measured * 1000;
        state.counters["lower_bound_ms"] = lower * 1000;
        if (lower > 0) state.counters["ratio_to_lower_bound"] = measured / lower;
    }

  private:
    std::vector<double> m_measured;
    std::vector<double> m_lowerBound;
};
