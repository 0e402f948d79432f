/*
 * Finds corners in a lap from lateral g alone, measures each one, and compares a lap's corners
 * with a reference lap's by time at track positions. Every position-to-time lookup goes through
 * interpolate, which bisects with partition_point and so needs the trace ordered by distance;
 * sector_marks bisects the same way on time. detect runs stretches (open, hold, merge, drop short)
 * and builds one Corner per kept stretch. decompose pairs each lap corner with the nearest
 * same-side reference apex and books the time between consecutive entries.
 */
#include "core/corners.hpp"

#include <algorithm>
#include <cmath>

namespace ac_core::corners {
namespace {

// Two thresholds give hysteresis, so a brief dip does not split a corner: 0.4, 0.25, 0.4 g stays
// one stretch, while 0.4 then 0.15 g ends it.
constexpr float OPEN_G = 0.35f;
constexpr float HOLD_G = 0.2f;
// Both are in the same units as TelemetryPoint::distance.
constexpr float MERGE_GAP = 0.004f;
constexpr float MIN_LENGTH = 0.004f;
// Samples closer than this in distance count as one position, so interpolation never divides by a
// near-zero gap.
constexpr float SAME_DISTANCE = 1.1920929e-7f;

// Zero and NaN lateral g count as Right, the same as Stretch's default side.
Side side_of(float lat_g) { return lat_g < 0.0f ? Side::Left : Side::Right; }

// Steps 3 to 5 of the interpolation, for a position strictly inside the trace.
std::optional<std::int32_t> interpolate(Trace t, float x) {
    // Positions at or past either end clamp to that end's time, which is how LAP_END maps to the
    // last sample.
    if (t.empty()) return std::nullopt;
    if (x <= t.front().distance) return t.front().time_ms;
    if (x >= t.back().distance) return t.back().time_ms;
    // x is strictly between the ends here, so this lands after the first sample and before the
    // end, and i - 1 is the sample just before x.
    auto it = std::partition_point(t.begin(), t.end(),
                                   [x](const TelemetryPoint& p) { return p.distance < x; });
    if (it == t.end()) return std::nullopt;
    std::size_t i = static_cast<std::size_t>(it - t.begin());
    const auto& p = t[i == 0 ? 0 : i - 1];
    const auto& q = t[i];
    float gap = q.distance - p.distance;
    // Two samples at one position give the later sample's time instead of a division by zero.
    if (gap <= SAME_DISTANCE) return q.time_ms;
    // Example: p at 0.40 and 10000 ms, q at 0.42 and 10400 ms, x 0.41 gives f 0.5 and 10200 ms.
    float f = std::clamp((x - p.distance) / gap, 0.0f, 1.0f);
    float pt = static_cast<float>(p.time_ms);
    float qt = static_cast<float>(q.time_ms);
    return to_ms(pt + (qt - pt) * f);
}

// Missing times read as 0, so decompose always gets a number.
std::int32_t t_or_0(Trace t, float x) { return interpolate(t, x).value_or(0); }

// Pedal values up to 0.05 do not count as braking.
bool is_braking(const TelemetryPoint& p) { return p.brake > 0.05f; }

// Keeps the start of the last application between 0.05 before entry and the apex, so brake,
// release, brake again yields the later start; no braking leaves brake_point empty.
void find_brake_point(Trace t, Corner& c) {
    std::optional<float> last_start;
    bool in_application = false;
    for (const auto& p : t) {
        if (p.distance < c.entry - 0.05f) continue;
        if (p.distance > c.apex) break;
        bool braking = is_braking(p);
        if (braking && !in_application) last_start = p.distance;
        in_application = braking;
    }
    c.brake_point = last_start;
}

// Needs find_brake_point first. Release is the first non-braking sample after the last braking
// one, or that braking sample itself if the pedal is still on at the apex.
void find_braking(Trace t, Corner& c) {
    if (!c.brake_point) return;
    const float from = *c.brake_point;
    bool any = false;
    Braking b;
    // Start at minus infinity so the first braking sample sets the peaks; an all-NaN lon_g leaves
    // peak_decel there, and it is clamped to 0 below.
    float peak_pedal = -std::numeric_limits<float>::infinity();
    float peak_decel = -std::numeric_limits<float>::infinity();
    std::optional<std::int32_t> peak_time;
    const TelemetryPoint* last_braking = nullptr;
    const TelemetryPoint* release = nullptr;
    for (const auto& p : t) {
        if (p.distance > c.apex) break;
        if (p.distance < from) continue;
        if (is_braking(p)) {
            if (!any) b.speed_at_brake = p.speed;
            any = true;
            peak_pedal = std::max(peak_pedal, p.brake);
            // Compared with the running peak, so the latest sample within 0.02 of it wins: pedal
            // 0.90, 0.89, 0.50 puts peak_time at the 0.89 sample, and trail_ms runs from there.
            if (p.brake >= peak_pedal - 0.02f) peak_time = p.time_ms;
            // Deceleration is negative lon_g, so the hardest braking is the most negative value.
            if (!std::isnan(p.lon_g)) peak_decel = std::max(peak_decel, -p.lon_g);
            last_braking = &p;
            // A new braking sample clears the release, so only a release after the final
            // application counts.
            release = nullptr;
        } else if (last_braking && !release) {
            release = &p;
        }
    }
    if (!last_braking) return;
    auto start_time = interpolate(t, from);
    if (!start_time) return;
    const TelemetryPoint& end = release ? *release : *last_braking;
    b.start = from;
    b.release = end.distance;
    b.speed_at_release = end.speed;
    b.peak_pedal = peak_pedal;
    b.peak_decel_g = std::max(0.0f, peak_decel);
    // Times that run backwards clamp to 0 instead of giving negative durations.
    b.duration_ms = std::max(0, end.time_ms - *start_time);
    b.trail_ms = peak_time ? std::max(0, end.time_ms - *peak_time) : 0;
    c.braking = b;
}

// Entry and exit are the stretch's first and last samples; the apex is its slowest sample (the
// first of equal minima), not where lateral g peaks.
Corner build(Trace t, const Stretch& s, std::uint32_t number) {
    Corner c;
    c.number = number;
    c.side = s.side;
    const auto& first = t[s.start];
    const auto& last = t[s.end];
    c.entry = first.distance;
    c.entry_speed = first.speed;
    c.entry_time_ms = first.time_ms;
    c.exit = last.distance;
    c.exit_speed = last.speed;
    c.exit_time_ms = last.time_ms;
    std::size_t apex = s.start;
    // Starting at 0 makes an all-NaN stretch report 0 g.
    float peak = 0.0f;
    for (std::size_t i = s.start; i <= s.end; ++i) {
        if (t[i].speed < t[apex].speed) apex = i;
        float g = std::fabs(t[i].lat_g);
        if (!std::isnan(g)) peak = std::max(peak, g);
    }
    c.apex = t[apex].distance;
    c.apex_speed = t[apex].speed;
    c.peak_lat_g = peak;
    // First sample in trace order between apex and exit with gas at least 0.5; in a
    // distance-ordered trace that is the one nearest the apex.
    for (const auto& p : t) {
        if (p.distance >= c.apex && p.distance <= c.exit && p.gas >= 0.5f) {
            c.throttle_point = p.distance;
            auto a = interpolate(t, c.apex);
            auto b = interpolate(t, p.distance);
            if (a && b) c.apex_to_throttle_ms = *b - *a;
            break;
        }
    }
    // Order matters: find_braking reads the brake point set here.
    find_brake_point(t, c);
    find_braking(t, c);
    return c;
}

}  // namespace

// The range is checked before the cast because converting an out-of-range float to int32 is
// undefined; 2147483648 is 2^31, one past the int32 maximum.
std::int32_t to_ms(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::optional<std::int32_t> time_at(Trace trace, float x) { return interpolate(trace, x); }

// Positive means the lap is behind the reference at x: 30500 ms against 30200 ms gives +300.
// Unlike time_at, a position outside either trace gives nothing instead of clamping.
std::optional<std::int32_t> delta_ms_at(Trace lap, Trace reference, float x) {
    if (lap.empty() || reference.empty()) return std::nullopt;
    auto inside = [x](Trace t) { return t.front().distance <= x && x <= t.back().distance; };
    if (!inside(lap) || !inside(reference)) return std::nullopt;
    auto a = interpolate(lap, x);
    auto b = time_at(reference, x);
    if (!a || !b) return std::nullopt;
    return *a - *b;
}

// Sector times are summed cumulatively and each running total is located by time, so the trace
// must also be ordered by time. Non-positive sectors are skipped while the rest still accumulate;
// totals at or before the first sample's time or after the last give no mark.
std::vector<float> sector_marks(Trace t, const std::array<std::int32_t, 3>& sectors) {
    std::vector<float> out;
    if (t.empty()) return out;
    std::int64_t sum = 0;
    for (auto s : sectors) {
        if (s <= 0) continue;
        sum += s;
        if (!(sum > t.front().time_ms && sum <= t.back().time_ms)) continue;
        auto it = std::partition_point(
            t.begin(), t.end(), [sum](const TelemetryPoint& p) { return p.time_ms < sum; });
        if (it == t.end()) continue;
        std::size_t i = static_cast<std::size_t>(it - t.begin());
        const auto& q = t[i];
        const auto& p = t[i == 0 ? 0 : i - 1];
        float pos;
        if (q.time_ms - p.time_ms <= 0) {
            pos = q.distance;
        } else {
            float f = std::clamp(static_cast<float>(sum - p.time_ms) /
                                     static_cast<float>(q.time_ms - p.time_ms),
                                 0.0f, 1.0f);
            pos = p.distance + (q.distance - p.distance) * f;
        }
        if (pos >= 0.001f && pos < 0.999f) out.push_back(pos);
    }
    return out;
}

// A sample that closes a stretch can open the next one at once, so a direct left-to-right swing
// yields two stretches. start and end are indices into t.
std::vector<Stretch> stretches(Trace t) {
    std::vector<Stretch> raw;
    std::optional<Stretch> open;
    for (std::size_t i = 0; i < t.size(); ++i) {
        float g = std::fabs(t[i].lat_g);
        Side side = side_of(t[i].lat_g);
        if (open) {
            // A NaN lat_g fails this and the OPEN_G test, so it closes a stretch and never opens
            // one.
            if (g >= HOLD_G && side == open->side) {
                open->end = i;
                continue;
            }
            raw.push_back(*open);
            open.reset();
        }
        if (g >= OPEN_G) open = Stretch{i, i, side};
    }
    if (open) raw.push_back(*open);

    std::vector<Stretch> merged;
    for (const auto& s : raw) {
        if (!merged.empty()) {
            auto& last = merged.back();
            // Measured from the last merged end, so a chain of close pieces merges into one: an
            // end at 0.300 and a start at 0.303 give 0.003, below MERGE_GAP.
            float gap = t[s.start].distance - t[last.end].distance;
            if (s.side == last.side && gap < MERGE_GAP) {
                last.end = s.end;
                continue;
            }
        }
        merged.push_back(s);
    }
    std::erase_if(merged, [&](const Stretch& s) {
        float length = t[s.end].distance - t[s.start].distance;
        // Negated so a NaN length is removed as well.
        return !(length >= MIN_LENGTH);
    });
    return merged;
}

// A stretch skipped by the guard still uses up its number, so numbers follow stretch order.
std::vector<Corner> detect(Trace t) {
    std::vector<Corner> out;
    auto kept = stretches(t);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const auto& s = kept[k];
        if (s.end >= t.size() || s.end < s.start) continue;
        out.push_back(build(t, s, static_cast<std::uint32_t>(k + 1)));
    }
    return out;
}

// Each loss is the lap's time from this entry to the next corner's entry (or lap end) minus the
// reference's time over the same positions. The sums telescope, so the corner losses plus
// before_first_ms equal total_ms.
Decomposition decompose(Trace lap, Trace ref, const std::vector<Corner>& lap_corners,
                        const std::vector<Corner>& ref_corners) {
    Decomposition d;
    if (lap.empty() || ref.empty()) return d;
    for (std::size_t i = 0; i < lap_corners.size(); ++i) {
        const Corner& c = lap_corners[i];
        CornerComparison cc;
        cc.corner = c;
        float best = 0.0f;
        for (const auto& r : ref_corners) {
            if (r.side != c.side) continue;
            float gap = std::fabs(r.apex - c.apex);
            // Written as a negation so a NaN gap is rejected too; the nearest apex within 0.01
            // wins and the first one wins a tie.
            if (!(gap <= 0.01f)) continue;
            if (!cc.reference || gap < best) {
                cc.reference = r;
                best = gap;
            }
        }
        float next = i + 1 < lap_corners.size() ? lap_corners[i + 1].entry : LAP_END;
        cc.loss_ms = (t_or_0(lap, next) - t_or_0(lap, c.entry)) -
                     (t_or_0(ref, next) - t_or_0(ref, c.entry));
        d.corners.push_back(std::move(cc));
    }
    if (!lap_corners.empty())
        d.before_first_ms = t_or_0(lap, lap_corners[0].entry) - t_or_0(ref, lap_corners[0].entry);
    d.total_ms = lap.back().time_ms - ref.back().time_ms;
    return d;
}

// Apex-time difference minus entry-time difference, each lookup at the lap's and the reference's
// own positions; all four lookups must succeed.
std::optional<std::int32_t> CornerComparison::inside(Trace lap, Trace ref, float next_entry) const {
    if (!reference || lap.empty() || ref.empty()) return std::nullopt;
    auto diff = [&](float a, float b) -> std::optional<std::int32_t> {
        auto x = interpolate(lap, a);
        auto y = interpolate(ref, b);
        if (!x || !y) return std::nullopt;
        return *x - *y;
    };
    auto entry = diff(corner.entry, reference->entry);
    auto apex = diff(corner.apex, reference->apex);
    auto exit = diff(corner.exit, reference->exit);
    auto next = diff(next_entry, next_entry);
    if (!entry || !apex || !exit || !next) return std::nullopt;
    return *apex - *entry;
}

std::vector<std::reference_wrapper<const CornerComparison>> Decomposition::losses_over(
    std::int32_t threshold_ms) const {
    std::vector<std::reference_wrapper<const CornerComparison>> out;
    for (const auto& c : corners)
        if (c.loss_ms > threshold_ms) out.push_back(std::cref(c));
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        // The values are negated in int64, which sorts descending without overflowing on the int32
        // minimum.
        return -static_cast<std::int64_t>(a.get().loss_ms) < -static_cast<std::int64_t>(b.get().loss_ms);
    });
    return out;
}

}  // namespace ac_core::corners
