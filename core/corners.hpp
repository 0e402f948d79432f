#pragma once
// Corners of a lap found from its lateral load alone, and a lap compared with a reference lap
// corner by corner. Pure functions of the traces they are given.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "core/lap_data.hpp"

namespace ac_core::corners {

using analyzer::TelemetryPoint;
using Trace = std::span<const TelemetryPoint>;

enum class Side { Left, Right };

struct Stretch {
    std::size_t start = 0;
    std::size_t end = 0;
    Side side = Side::Right;
};

struct Braking {
    float start = 0.0f;
    float release = 0.0f;
    std::int32_t duration_ms = 0;
    float peak_decel_g = 0.0f;
    float peak_pedal = 0.0f;
    std::int32_t trail_ms = 0;
    float speed_at_brake = 0.0f;
    float speed_at_release = 0.0f;

    bool operator==(const Braking&) const = default;
};

struct Corner {
    std::uint32_t number = 0;
    Side side = Side::Right;
    float entry = 0.0f;
    float entry_speed = 0.0f;
    std::int32_t entry_time_ms = 0;
    float apex = 0.0f;
    float apex_speed = 0.0f;
    float exit = 0.0f;
    float exit_speed = 0.0f;
    std::int32_t exit_time_ms = 0;
    float peak_lat_g = 0.0f;
    std::optional<float> brake_point;
    std::optional<float> throttle_point;
    std::optional<std::int32_t> apex_to_throttle_ms;
    std::optional<Braking> braking;

    bool operator==(const Corner&) const = default;
};

// The position standing for "the end of the lap": clamps to the last sample.
inline constexpr float LAP_END = std::numeric_limits<float>::max();

struct CornerComparison {
    Corner corner;
    std::optional<Corner> reference;
    std::int32_t loss_ms = 0;

    // Time lost between the entry and the apex; `next_entry` is the following corner's entry,
    // or LAP_END for the last corner.
    std::optional<std::int32_t> inside(Trace lap, Trace reference_trace, float next_entry) const;
};

struct Decomposition {
    std::vector<CornerComparison> corners;
    std::int32_t before_first_ms = 0;
    std::int32_t total_ms = 0;

    // Largest loss first; equal losses keep corner order.
    std::vector<std::reference_wrapper<const CornerComparison>> losses_over(
        std::int32_t threshold_ms) const;
};

// Truncation toward zero that saturates: NaN gives 0.
std::int32_t to_ms(float v);

std::optional<std::int32_t> time_at(Trace trace, float x);
std::optional<std::int32_t> delta_ms_at(Trace lap, Trace reference, float x);
std::vector<float> sector_marks(Trace trace, const std::array<std::int32_t, 3>& sectors);
std::vector<Stretch> stretches(Trace trace);
std::vector<Corner> detect(Trace trace);
Decomposition decompose(Trace lap, Trace reference, const std::vector<Corner>& lap_corners,
                        const std::vector<Corner>& reference_corners);

}  // namespace ac_core::corners
