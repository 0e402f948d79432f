#pragma once
// Which value of the sample, the settled advice and the settings goes into each field of the
// in-game frame.
#include <optional>
#include <utility>
#include <vector>

#include "core/config.hpp"
#include "core/games/reading.hpp"
#include "core/overlay/frame.hpp"
#include "core/recommendation.hpp"

namespace kerbwright::state {

using IdealPressures = std::optional<std::pair<float, float>>;

// Hot pressure targets (front, rear) in psi: the user's setting, else the car's own, else its class's.
std::pair<float, float> pressure_targets(const ac_core::config::AppConfig& settings, const IdealPressures& car,
                                         std::string_view car_model);

ac_core::overlay::frame::Frame fill_frame(const ac_core::games::reading::Reading& r,
                                          const std::vector<ac_core::engineer::Recommendation>& settled,
                                          const ac_core::config::AppConfig& settings, const IdealPressures& car);

}  // namespace kerbwright::state
