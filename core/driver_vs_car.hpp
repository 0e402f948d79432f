#pragma once
// Whether a handling symptom belongs to the car or to the driving, judged from the laps alone.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/lap_data.hpp"

namespace ac_core::driver_vs_car {

enum class Side { Car, Driving, Either };

// "the car", "the driving", "could be either"
const char* side_text(Side s);

struct Verdict {
    std::string label;
    std::string text;
    std::uint32_t laps = 0;
    float per_lap = 0.0f;
    Side side = Side::Either;
};

struct NotEnoughLaps {
    std::uint32_t have = 0;
    std::uint32_t need = 4;
};

using Outcome = std::variant<std::vector<Verdict>, NotEnoughLaps>;

Outcome assess(std::span<const analyzer::LapData> laps);

}  // namespace ac_core::driver_vs_car
