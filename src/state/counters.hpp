#pragma once
// The live engineer's running counters, moved on once per sample: stops hit, lock-ups,
// coasting, balance, force-feedback clipping, fuel and tyre life, rake and tread spread.
#include <array>
#include <cstdint>
#include <vector>

#include "core/config.hpp"
#include "core/games/reading.hpp"

namespace kerbwright::state {

struct Counters {
    static constexpr std::uint32_t TICK_LIMIT = 600;

    std::uint32_t ticks = 0;
    std::uint32_t clip_ticks = 0;
    std::array<std::uint32_t, 4> bump_ticks{};
    std::uint32_t front_lock_ticks = 0, rear_lock_ticks = 0;
    std::uint32_t coast_ticks = 0;
    std::uint32_t understeer_ticks = 0, oversteer_ticks = 0;
    std::uint32_t understeer_run = 0;
    float understeer_peak_deg = 0;
    std::vector<float> fuel_used_per_lap;
    float fuel_at_lap = 0;
    float fuel_laps_left = 0;
    std::array<float, 4> spread{};
    std::uint32_t spread_ticks = 0;
    float rake_slow_mm = 0, rake_fast_mm = 0;
    std::array<float, 4> wear_at_stint_start{100, 100, 100, 100};
    std::array<float, 4> tyre_laps_left{-1, -1, -1, -1};
    std::uint32_t stint_laps = 0;
    std::int32_t laps_seen = -1;

    // Ticks one sample counts for: the sample interval in 60 Hz ticks, at least one.
    static std::uint32_t tick_step(std::uint64_t update_rate_ms);

    void update(const ac_core::games::reading::Reading& r, const ac_core::config::AppConfig& settings);

    // Share of ticks with the force feedback saturated; 0 with no tick counted.
    float clipping() const { return ticks == 0 ? 0.0f : static_cast<float>(clip_ticks) / static_cast<float>(ticks); }
};

}  // namespace kerbwright::state
