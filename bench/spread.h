// What every benchmark prints for a figure measured in several runs: the
// least, the median and the most, beside the target, with the verdict on
// the median. bench_report reads these lines:
//   "  WHAT  min A  median B  max C  UNIT  target SPEC  ok|MISSED|-"
// (SPEC "< X", "> X", "|x| < X" or a bare value to come near; "-" for a
// figure shown without a target).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Spread {
    double min = NAN, median = NAN, max = NAN;
};

inline Spread spread_of(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {v.front(), median, v.back()};
}

// The p-th percentile (0..100) of v, nearest rank.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p / 100 * (v.size() - 1) + 0.5))];
}

// A number as the lines show it: whole above 1000, else four digits.
inline std::string number_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, std::fabs(v) >= 1000 ? "%.0f" : "%.4g", v);
    return text;
}

enum class Goal { kBelow, kAbove, kMagnitudeBelow, kNear, kNone };

// Prints the line and returns whether the median meets the target.
inline bool figure_print(const std::string& what, const Spread& s, const char* unit, Goal goal, double target,
                         double near_tolerance = 0) {
    bool ok = false;
    char spec[48] = "-";
    switch (goal) {
    case Goal::kBelow:
        ok = s.median < target;
        std::snprintf(spec, sizeof spec, "< %g", target);
        break;
    case Goal::kAbove:
        ok = s.median > target;
        std::snprintf(spec, sizeof spec, "> %g", target);
        break;
    case Goal::kMagnitudeBelow:
        ok = std::fabs(s.median) < target;
        std::snprintf(spec, sizeof spec, "|x| < %g", target);
        break;
    case Goal::kNear:
        ok = std::fabs(s.median - target) <= near_tolerance;
        std::snprintf(spec, sizeof spec, "%g", target);
        break;
    case Goal::kNone: break;
    }
    std::printf("  %-56s min %s  median %s  max %s  %s  target %s  %s\n", what.c_str(), number_text(s.min).c_str(),
                number_text(s.median).c_str(), number_text(s.max).c_str(), unit, spec,
                goal == Goal::kNone ? "-"
                : ok                ? "ok"
                                    : "MISSED");
    return ok;
}

}  // namespace bench
