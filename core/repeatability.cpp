/*
 * Measures how consistently each corner is driven over a session and builds an ideal lap from the
 * best piece of each. measure keeps the usable laps, detects corners on the fastest one, then cuts
 * every lap into pieces running from one corner's entry to the next, with the last piece ending at
 * distance 1.0. time_piece gathers each lap's time and speeds for a piece into a Piece, and
 * section_of reduces that Piece to a Section. The ideal lap is the quickest run to the first
 * corner plus every section's best time, and worst ranks the sections by their spread.
 */
#include "core/repeatability.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

#include "core/corners.hpp"

namespace ac_core::repeatability {
namespace {

using analyzer::LapData;
using analyzer::TelemetryPoint;

// A sample whose brake value is above this marks where braking began within a piece.
constexpr float BRAKE_ON = 0.15f;
// Spread threshold used by worst, in milliseconds.
constexpr std::int32_t UNSETTLED_MS = 60;

// Callers pass non-empty vectors: section_of is reached only when a piece has at least one time.
float mean_of(const std::vector<float>& v) {
    float sum = 0.0f;
    for (float x : v) sum += x;
    return sum / static_cast<float>(v.size());
}

// Population standard deviation, dividing by n. For {100, 120} the mean is 110, the squares sum to
// 200, 200 / 2 = 100, and the result is 10.
float deviation(const std::vector<float>& v) {
    if (v.empty()) return 0.0f;
    float m = mean_of(v);
    float sq = 0.0f;
    for (float x : v) sq += (x - m) * (x - m);
    return std::sqrt(sq / static_cast<float>(v.size()));
}

// A spread over zero or one value reads as 0.
float spread_or_0(const std::vector<float>& v) { return v.size() < 2 ? 0.0f : deviation(v); }

// times and lap_of share an index. The speed and brake vectors can be shorter, because they grow
// only when the lap has samples in range or a brake application.
struct Piece {
    std::vector<float> times;
    std::vector<std::uint32_t> lap_of;
    std::vector<float> entry_speeds, min_speeds, brake_points;
};

// k is the lap's index in measure's filtered list, not a lap number. The lap is skipped when
// either boundary has no time or the end does not come after the start.
void time_piece(const std::vector<TelemetryPoint>& trace, std::uint32_t k, float from, float to,
                Piece& piece) {
    auto a = corners::time_at(trace, from);
    auto b = corners::time_at(trace, to);
    if (!a || !b || !(*a < *b)) return;
    piece.times.push_back(static_cast<float>(*b - *a));
    piece.lap_of.push_back(k);
    // The trace is sorted by distance: the piece's samples are one run.
    auto first = std::partition_point(trace.begin(), trace.end(),
                                      [from](const TelemetryPoint& p) { return p.distance < from; });
    // The first sample in range supplies the entry speed, and strong_order keeps the
    // slowest-sample choice well defined even with NaN speeds.
    const TelemetryPoint* slowest = nullptr;
    bool braked = false;
    for (auto it = first; it != trace.end() && it->distance <= to; ++it) {
        if (!slowest) piece.entry_speeds.push_back(it->speed);
        if (!slowest || std::strong_order(it->speed, slowest->speed) < 0) slowest = &*it;
        // Only the first sample above BRAKE_ON is recorded, so each lap gives at most one brake
        // point per piece.
        if (!braked && it->brake > BRAKE_ON) {
            piece.brake_points.push_back(it->distance);
            braked = true;
        }
    }
    if (slowest) piece.min_speeds.push_back(slowest->speed);
}

// The best index is the first minimum, so ties keep the earlier lap. best_ms truncates the float
// time, while mean and spread go through corners::to_ms.
Section section_of(std::uint32_t corner, const Piece& p) {
    Section s;
    s.corner = corner;
    s.laps = static_cast<std::uint32_t>(p.times.size());
    std::size_t best = 0;
    for (std::size_t i = 1; i < p.times.size(); ++i)
        if (p.times[i] < p.times[best]) best = i;
    s.best_ms = static_cast<std::int32_t>(p.times[best]);
    s.best_lap = p.lap_of[best];
    s.mean_ms = corners::to_ms(mean_of(p.times));
    s.spread_ms = corners::to_ms(deviation(p.times));
    // Clamped at zero: with a mean of 1520 and a best of 1480 this gives 40.
    s.to_gain_ms = std::max(0, s.mean_ms - s.best_ms);
    s.entry_speed_spread = spread_or_0(p.entry_speeds);
    s.min_speed_spread = spread_or_0(p.min_speeds);
    // brake_spread is left empty unless at least three laps braked in the piece.
    if (p.brake_points.size() >= 3) s.brake_spread = deviation(p.brake_points);
    return s;
}

}  // namespace

// Only valid laps that have telemetry and were not loaded from a file count, and at least three
// are needed.
std::optional<Repeatability> Repeatability::measure(std::span<const LapData> laps) {
    std::vector<const LapData*> measured;
    for (const auto& l : laps)
        if (l.valid && !l.telemetry_trace.empty() && !l.from_file) measured.push_back(&l);
    if (measured.size() < 3) return std::nullopt;

    // The reference is the fastest lap with a positive lap time, or the first measured lap when
    // none has one.
    const LapData* ref = nullptr;
    for (const LapData* l : measured)
        if (l->lap_time_ms > 0 && (!ref || l->lap_time_ms < ref->lap_time_ms)) ref = l;
    if (!ref) ref = measured.front();
    auto corners = corners::detect(ref->telemetry_trace);
    if (corners.empty()) return std::nullopt;

    Repeatability r;
    for (std::size_t c = 0; c < corners.size(); ++c) {
        float from = corners[c].entry;
        float to = c + 1 < corners.size() ? corners[c + 1].entry : 1.0f;
        Piece piece;
        for (std::size_t k = 0; k < measured.size(); ++k)
            time_piece(measured[k]->telemetry_trace, static_cast<std::uint32_t>(k), from, to, piece);
        // Corners that no lap could time are dropped, so there can be fewer sections than corners.
        if (!piece.times.empty()) r.sections.push_back(section_of(corners[c].number, piece));
    }

    // This is the earliest time at which any lap reached the first corner's entry, and it forms
    // the ideal lap's lead-in.
    std::optional<std::int32_t> to_first;
    for (const LapData* l : measured)
        if (auto t = corners::time_at(l->telemetry_trace, corners[0].entry))
            to_first = to_first ? std::min(*to_first, *t) : *t;
    // Summed in 64 bits and then clamped, so many large section times cannot overflow the 32-bit
    // result.
    std::int64_t ideal = to_first.value_or(0);
    for (const auto& s : r.sections) ideal += s.best_ms;
    r.ideal_ms = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        ideal, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));

    // Without a positive reference time, the smallest positive final-sample time among the laps is
    // used instead.
    if (ref->lap_time_ms > 0) {
        r.best_ms = ref->lap_time_ms;
    } else {
        for (const LapData* l : measured) {
            std::int32_t t = l->telemetry_trace.back().time_ms;
            if (t > 0 && (r.best_ms == 0 || t < r.best_ms)) r.best_ms = t;
        }
    }
    r.laps = static_cast<std::uint32_t>(measured.size());
    return r;
}

// laps > 2 means at least three laps. The stable sort keeps corners with equal spreads in track
// order.
std::vector<const Section*> Repeatability::worst() const {
    std::vector<const Section*> out;
    for (const auto& s : sections)
        if (s.spread_ms >= UNSETTLED_MS && s.laps > 2) out.push_back(&s);
    std::stable_sort(out.begin(), out.end(),
                     [](const Section* a, const Section* b) { return a->spread_ms > b->spread_ms; });
    return out;
}

}  // namespace ac_core::repeatability
