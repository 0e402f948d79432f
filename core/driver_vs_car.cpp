/*
 * Decides, for each handling or driving symptom, whether it looks like the car or the driving, by
 * setting how much the symptom varies across laps against whether the lap times varied. assess
 * first checks whether the valid lap times moved, then for each symptom averaging at least
 * MIN_MEAN per lap builds a Verdict through judge, most frequent first. A steady symptom while lap
 * times moved points at the car, and a varying one at the driving. With fewer than NEED_LAPS laps,
 * or lap times that did not move, the verdict stays Either.
 */
#include "core/driver_vs_car.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace ac_core::driver_vs_car {
namespace {

using analyzer::LapData;

// NEED_LAPS laps are needed before a side is named. STEADY_CV is the largest spread relative to
// the mean that still counts as steady, and MOVED is the relative lap-time spread that counts as
// movement.
constexpr std::uint32_t NEED_LAPS = 4;
constexpr double MIN_MEAN = 2.0;
constexpr double STEADY_CV = 0.25;
constexpr double MOVED = 0.001;

struct Symptom {
    const char* label;
    // A member pointer, so one loop reads each count from any LapData.
    std::int32_t LapData::*count;
};

constexpr Symptom SYMPTOMS[] = {
    {"understeer", &LapData::understeer_count},
    {"oversteer", &LapData::oversteer_count},
    {"lockups", &LapData::lockup_count},
    {"over-rotation", &LapData::scrubbing_incidents},
};

struct Stats {
    double mean = 0.0, sd = 0.0;
};

// Population standard deviation (divides by n); the shown callers pass non-empty vectors.
Stats stats(const std::vector<double>& v) {
    Stats s;
    for (double x : v) s.mean += x;
    s.mean /= static_cast<double>(v.size());
    double sq = 0.0;
    for (double x : v) sq += (x - s.mean) * (x - s.mean);
    s.sd = std::sqrt(sq / static_cast<double>(v.size()));
    return s;
}

bool driving_moved(std::span<const LapData> laps) {
    std::vector<double> times;
    for (const auto& l : laps)
        if (l.valid && l.lap_time_ms > 0) times.push_back(static_cast<double>(l.lap_time_ms));
    if (times.size() < 2) return false;
    Stats s = stats(times);
    // Example: times 90000 and 90200 give mean 90100 and sd 100, a ratio of about 0.0011, just
    // over MOVED.
    return s.sd / std::max(std::fabs(s.mean), 1.0) > MOVED;
}

// Whole numbers with ties to the even one, as the sentences show them.
std::string whole(double v) { return fmt::format("{:.0f}", std::nearbyint(v)); }

Verdict judge(const Symptom& sym, const std::vector<double>& values, const Stats& s, bool moved) {
    Verdict v;
    v.label = sym.label;
    auto n = static_cast<std::uint32_t>(values.size());
    v.laps = n;
    v.per_lap = static_cast<float>(s.mean);
    if (n >= NEED_LAPS) {
        // Coefficient of variation, safe from division by zero because the mean is at least
        // MIN_MEAN here. Example: 3, 3, 4, 3 gives mean 3.25, sd about 0.43, cv about 0.13, so
        // steady.
        double cv = s.sd / std::fabs(s.mean);
        if (cv <= STEADY_CV) {
            v.side = moved ? Side::Car : Side::Either;
            v.text = moved ? fmt::format("{} a lap on every one of {} laps, while the lap times "
                                         "moved about — it is not following the driving",
                                         whole(s.mean), n)
                           : fmt::format("{} a lap on every one of {} laps, but every lap was "
                                         "driven the same way — there is nothing to tell the car "
                                         "from the habit",
                                         whole(s.mean), n);
        } else {
            auto [lo, hi] = std::minmax_element(values.begin(), values.end());
            v.side = moved ? Side::Driving : Side::Either;
            v.text = moved ? fmt::format("between {} and {} a lap over {} laps — it comes and goes "
                                         "with the lap",
                                         whole(*lo), whole(*hi), n)
                           : fmt::format("between {} and {} a lap over {} laps, but every lap was "
                                         "driven the same way — the symptom moved and the driving "
                                         "did not, so it is not following it",
                                         whole(*lo), whole(*hi), n);
        }
    } else {
        std::string count = n == 1 ? std::string("one lap") : fmt::format("{} laps", n);
        v.side = Side::Either;
        v.text = fmt::format("{} a lap over {} — {} laps are what separate the car from the "
                             "driving, so this is what happened, not whose it is",
                             whole(s.mean), count, NEED_LAPS);
    }
    return v;
}

}  // namespace

const char* side_text(Side s) {
    switch (s) {
        case Side::Car: return "the car";
        case Side::Driving: return "the driving";
        case Side::Either: return "could be either";
    }
    return "";
}

// An empty span reports NotEnoughLaps with 0 of NEED_LAPS. Any other input returns verdicts,
// possibly none; with fewer laps, the verdict texts say so.
Outcome assess(std::span<const LapData> laps) {
    if (laps.empty()) return NotEnoughLaps{0, NEED_LAPS};
    bool moved = driving_moved(laps);
    std::vector<Verdict> out;
    for (const auto& sym : SYMPTOMS) {
        std::vector<double> values;
        // Symptom counts come from every lap, valid or not, while moved uses only valid timed
        // laps.
        for (const auto& l : laps) values.push_back(static_cast<double>(l.*sym.count));
        Stats s = stats(values);
        if (s.mean < MIN_MEAN) continue;
        out.push_back(judge(sym, values, s, moved));
    }
    // stable_sort keeps the SYMPTOMS order for equal per-lap means.
    std::stable_sort(out.begin(), out.end(),
                     [](const Verdict& a, const Verdict& b) { return a.per_lap > b.per_lap; });
    return out;
}

}  // namespace ac_core::driver_vs_car
