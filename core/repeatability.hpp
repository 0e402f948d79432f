#pragma once
// How repeatably each corner is taken over the laps of a session, and the lap made of the
// driver's own best pieces.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/lap_data.hpp"

namespace ac_core::repeatability {

struct Section {
    std::uint32_t corner = 0;
    std::uint32_t laps = 0;
    std::uint32_t best_lap = 0;
    std::int32_t mean_ms = 0;
    std::int32_t spread_ms = 0;
    std::int32_t best_ms = 0;
    std::int32_t to_gain_ms = 0;
    float entry_speed_spread = 0.0f;
    float min_speed_spread = 0.0f;
    std::optional<float> brake_spread;

    bool operator==(const Section&) const = default;
};

struct Repeatability {
    std::vector<Section> sections;
    std::uint32_t laps = 0;
    std::int32_t ideal_ms = 0;
    std::int32_t best_ms = 0;

    bool operator==(const Repeatability&) const = default;

    static std::optional<Repeatability> measure(std::span<const analyzer::LapData> laps);
    // Sections that scatter by 60 ms or more over at least three laps, worst first.
    std::vector<const Section*> worst() const;
};

}  // namespace ac_core::repeatability
