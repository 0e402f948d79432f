#pragma once
// The DASHBOARD page for one sample, drawn under the live state's lock by the screen.
#include <span>

#include "core/config.hpp"
#include "core/recommendation.hpp"
#include "src/screens/dashboard/car.hpp"

namespace kerbwright::screens::dashboard {

void page(widgets::Ui& ui, const Reading& r, std::span<const ac_core::engineer::Recommendation> advice,
          const CarShape* shape, float travel_sign, const ac_core::config::AlertsConfig& alerts);

}  // namespace kerbwright::screens::dashboard
