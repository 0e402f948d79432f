#pragma once
// What to fix after a lap, read from the lap's summary figures: pressures, temperatures, camber,
// brakes, ride height, balance and the driving.
#include <vector>

#include "core/config.hpp"
#include "core/lap_data.hpp"
#include "core/recommendation.hpp"

namespace ac_core::debrief {

// Critical first, then Warning, then Info; equal severities keep the rule order.
std::vector<engineer::Recommendation> debrief(const analyzer::LapData& lap,
                                              const config::AppConfig& settings);

}  // namespace ac_core::debrief
