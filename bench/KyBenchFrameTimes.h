#pragma once
// Per-frame times of two ways of doing the same work, timed in turns in one
// run. On a busy machine a frame now and then loses its core for a while;
// the median of each side passes over those, where a sum would charge them
// to whichever side they fell in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

class KyBenchFrameTimes {
public:
    void add(double first, double second) {
        m_first.push_back(first);
        m_second.push_back(second);
    }
    // Counters "<first>_us" and "<second>_us" (median microseconds a frame),
    // `ratio` (median over median) and `ratio` + "_mean" (sum over sum).
    void report(benchmark::State& state, const std::string& ratio, const std::string& first,
                const std::string& second) {
        double sumFirst = 0.0, sumSecond = 0.0;
        for (double s : m_first) sumFirst += s;
        for (double s : m_second) sumSecond += s;
        const double a = median(m_first), b = median(m_second);
        state.counters[ratio] = b > 0.0 ? a / b : 0.0;
        state.counters[ratio + "_mean"] = sumSecond > 0.0 ? sumFirst / sumSecond : 0.0;
        state.counters[first + "_us"] = a * 1e6;
        state.counters[second + "_us"] = b * 1e6;
    }

private:
    static double median(std::vector<double>& v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    std::vector<double> m_first, m_second;
};
