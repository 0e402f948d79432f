#pragma once
// How each corner of a lap was braked against the reference lap, at most one fault a corner, and
// the driving advice the faults lead to.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/corners.hpp"
#include "core/recommendation.hpp"

namespace ac_core::braking {

enum class Fault { SoftInitial, EarlyPoint, ShortTrail, LongTrail, SlowMinimum };

struct AtCorner {
    std::optional<std::int32_t> segment_ms;
    std::optional<float> lap_zone_start;
    std::optional<float> ref_zone_start;
    std::optional<float> brake_point_m;
    std::optional<float> initial_g;
    std::optional<std::int32_t> trail_ms;
    std::optional<float> min_speed;
    std::optional<float> lap_initial_g;
    std::optional<float> ref_initial_g;
    std::uint64_t corner = 0;
    std::int32_t lost_ms = 0;
    std::optional<Fault> fault;
};

struct Report {
    std::vector<AtCorner> corners;

    std::vector<engineer::Recommendation> advice() const;
};

Report look(const std::vector<corners::CornerComparison>& comparisons, corners::Trace lap,
            corners::Trace reference, float track_length_m);

}  // namespace ac_core::braking
