/*
 * look compares each corner of a lap with its reference, storing lap-minus-reference differences
 * and at most one fault per corner in a Report. Report::advice groups the corners by fault and
 * turns each group that loses enough time into one Recommendation, ordered by seconds lost, most
 * first. Negative differences mean less peak deceleration, an earlier brake point, a shorter trail
 * or a lower minimum speed than the reference.
 */
#include "core/braking.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

namespace ac_core::braking {
namespace {

using engineer::Recommendation;
using engineer::Severity;

// A corner gets a fault only from 31 ms lost; a group needs 100 ms in total to give advice and 300
// ms to be a warning.
constexpr std::int32_t FAULT_FROM_MS = 31;
constexpr std::int32_t ADVICE_FROM_MS = 100;
constexpr std::int32_t WARNING_FROM_MS = 300;

// Checks run in a fixed order and the first match wins: initial_g -0.2 with trail -150 ms gives
// SoftInitial. both_zones guarantees initial_g and trail_ms hold values, and has_reference
// guarantees min_speed does.
std::optional<Fault> fault_of(const AtCorner& a, bool both_zones, bool has_reference) {
    std::int32_t lost = a.segment_ms.value_or(a.lost_ms);
    if (lost < FAULT_FROM_MS) return std::nullopt;
    if (both_zones && *a.initial_g < -0.12f) return Fault::SoftInitial;
    if (a.brake_point_m && *a.brake_point_m < -8.0f) return Fault::EarlyPoint;
    if (both_zones && *a.trail_ms < -100) return Fault::ShortTrail;
    if (both_zones && *a.trail_ms > 100) return Fault::LongTrail;
    if (has_reference && *a.min_speed < -3.0f) return Fault::SlowMinimum;
    return std::nullopt;
}

// Returns the magnitude of the difference that caused the fault; trail turns into seconds, which
// the texts multiply back to ms.
float reading_of(const AtCorner& a, Fault f) {
    switch (f) {
        case Fault::SoftInitial: return a.initial_g ? std::fabs(*a.initial_g) : 0.0f;
        case Fault::EarlyPoint: return a.brake_point_m ? std::fabs(*a.brake_point_m) : 0.0f;
        case Fault::ShortTrail:
        case Fault::LongTrail:
            return a.trail_ms ? std::fabs(static_cast<float>(*a.trail_ms)) / 1000.0f : 0.0f;
        case Fault::SlowMinimum: return a.min_speed ? std::fabs(*a.min_speed) : 0.0f;
    }
    return 0.0f;
}

struct Texts {
    std::string problem, action, why, check;
};

Texts texts_of(Fault f, const std::vector<const AtCorner*>& at, float figure,
               const std::string& corners) {
    switch (f) {
        case Fault::SoftInitial: {
            // Prefers the actual peak g of lap and reference, averaged separately; without both it
            // falls back to the averaged difference.
            float lap_sum = 0, ref_sum = 0;
            int lap_n = 0, ref_n = 0;
            for (const AtCorner* a : at) {
                if (a->lap_initial_g) lap_sum += *a->lap_initial_g, ++lap_n;
                if (a->ref_initial_g) ref_sum += *a->ref_initial_g, ++ref_n;
            }
            std::string action =
                lap_n > 0 && ref_n > 0
                    ? fmt::format("Press harder in the first moment of the pedal. You reach {:.2f} "
                                  "g where the reference reaches {:.2f} g.",
                                  lap_sum / static_cast<float>(lap_n),
                                  ref_sum / static_cast<float>(ref_n))
                    : fmt::format("Press harder in the first moment of the pedal — about {:.2f} g "
                                  "more than you do now.",
                                  figure);
            return {"You are not asking the car for all the braking it has.", action,
                    fmt::format("initial brake pressure {:.2f} g below what the car will take",
                                figure),
                    fmt::format("peak deceleration in {} next run", corners)};
        }
        case Fault::EarlyPoint:
            return {"You brake earlier than the reference and give the distance away.",
                    fmt::format("Move the brake point about {:.0f} m later in {}. Do it one corner "
                                "at a time, not all of them at once.",
                                figure, corners),
                    fmt::format("brake point {:.0f} m conservative", figure),
                    "the marker you brake at in those corners"};
        case Fault::ShortTrail:
            return {"You come off the brake in one movement before the apex.",
                    fmt::format("Bleed the pedal off toward the apex instead of lifting off it. "
                                "The reference is still braking {:.0f} ms after you have finished.",
                                figure * 1000.0f),
                    "no trail, so the front unloads before the car has finished turning",
                    "how long the pedal is held after peak pressure"};
        case Fault::LongTrail:
            return {"You stay on the brake well past the point the reference is off it.",
                    fmt::format("Be done with the brake sooner — {:.0f} ms of trail beyond the "
                                "reference is that long with the front tyre asked to slow and "
                                "steer at once.",
                                figure * 1000.0f),
                    fmt::format("trail {:.0f} ms longer than the reference", figure * 1000.0f),
                    "where the pedal reaches zero, against the apex"};
        case Fault::SlowMinimum:
            return {"Your braking matches the reference and your minimum speed does not.",
                    fmt::format("The car had more mid-corner grip than you used. Carry about "
                                "{:.0f} km/h more through {}.",
                                figure, corners),
                    fmt::format("minimum speed {:.0f} km/h below the reference on matched braking",
                                figure),
                    fmt::format("minimum speed in {}", corners)};
    }
    return {};
}

struct Built {
    Recommendation rec;
    double seconds = 0.0;
};

// Corners are sorted by lost_ms, largest first, so the first four named are the costliest; the
// total uses segment time where known, with losses below 0 counted as 0.
std::optional<Built> advice_of(const Report& report, Fault f) {
    std::vector<const AtCorner*> at;
    for (const auto& a : report.corners)
        if (a.fault == f) at.push_back(&a);
    if (at.empty()) return std::nullopt;
    std::stable_sort(at.begin(), at.end(),
                     [](const AtCorner* a, const AtCorner* b) { return a->lost_ms > b->lost_ms; });
    std::int64_t total = 0;
    for (const AtCorner* a : at) total += std::max(0, a->segment_ms.value_or(a->lost_ms));
    if (total < ADVICE_FROM_MS) return std::nullopt;

    std::vector<float> readings;
    float sum = 0.0f;
    for (const AtCorner* a : at) {
        readings.push_back(reading_of(*a, f));
        sum += readings.back();
    }
    // The figure averages the readings of every corner in the group, not only the four named.
    float figure = sum / static_cast<float>(readings.size());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < at.size() && i < 4; ++i)
        names.push_back(fmt::format("T{}", at[i]->corner));
    std::string corners = fmt::format("{}", fmt::join(names, ", "));
    // The total is rounded to two decimals as text and parsed back, so the sort key equals the
    // shown figure: 1234 ms gives "1.23" and 1.23.
    std::string seconds = fmt::format("{:.2f}", static_cast<double>(total) / 1000.0);

    Texts t = texts_of(f, at, figure, corners);
    Built b;
    b.seconds = std::stod(seconds);
    Recommendation& r = b.rec;
    r.component = "BRAKING";
    r.category = "Driving";
    r.message = std::move(t.problem);
    r.action = std::move(t.action);
    engineer::Reasons why;
    why.why = std::move(t.why);
    why.what_it_did = fmt::format("{} s between entry and apex across {}", seconds, corners);
    why.check = std::move(t.check);
    why.values = std::move(readings);
    why.samples = 0;
    r.reasons = std::move(why);
    r.confidence = 0.0f;
    r.severity = total >= WARNING_FROM_MS ? Severity::Warning : Severity::Info;
    return b;
}

}  // namespace

// Each corner's segment runs to the next corner's entry, or to LAP_END for the last one.
Report look(const std::vector<corners::CornerComparison>& comparisons, corners::Trace lap,
            corners::Trace reference, float track_length_m) {
    Report report;
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        const auto& cc = comparisons[i];
        const auto& c = cc.corner;
        const auto& ref = cc.reference;
        AtCorner a;
        a.corner = c.number;
        a.lost_ms = cc.loss_ms;
        float next = i + 1 < comparisons.size() ? comparisons[i + 1].corner.entry : corners::LAP_END;
        a.segment_ms = cc.inside(lap, reference, next);
        if (c.braking) {
            a.lap_zone_start = c.braking->start;
            a.lap_initial_g = c.braking->peak_decel_g;
        }
        if (ref && ref->braking) {
            a.ref_zone_start = ref->braking->start;
            a.ref_initial_g = ref->braking->peak_decel_g;
        }
        if (track_length_m > 0.0f && ref && c.brake_point && ref->brake_point)
            a.brake_point_m = (*c.brake_point - *ref->brake_point) * track_length_m;
        bool both_zones = ref && c.braking && ref->braking;
        if (both_zones) {
            a.initial_g = c.braking->peak_decel_g - ref->braking->peak_decel_g;
            a.trail_ms = c.braking->trail_ms - ref->braking->trail_ms;
        }
        if (ref) a.min_speed = c.apex_speed - ref->apex_speed;
        a.fault = fault_of(a, both_zones, ref.has_value());
        report.corners.push_back(std::move(a));
    }
    return report;
}

std::vector<Recommendation> Report::advice() const {
    std::vector<Built> built;
    // Faults are tried in this order, and the stable sort keeps it among groups with equal
    // seconds.
    for (Fault f : {Fault::SoftInitial, Fault::EarlyPoint, Fault::ShortTrail, Fault::LongTrail,
                    Fault::SlowMinimum})
        if (auto b = advice_of(*this, f)) built.push_back(std::move(*b));
    std::stable_sort(built.begin(), built.end(),
                     [](const Built& a, const Built& b) { return a.seconds > b.seconds; });
    std::vector<Recommendation> out;
    for (auto& b : built) out.push_back(std::move(b.rec));
    return out;
}

}  // namespace ac_core::braking
