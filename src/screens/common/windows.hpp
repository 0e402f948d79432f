#pragma once
// What counts as a good tyre core and brake temperature for the car being shown: the car class's
// own windows, or the user's alert settings once they are moved off their defaults.
#include <array>
#include <string_view>

#include "core/games/car_class.hpp"
#include "src/theme.hpp"

namespace kerbwright::screens {

struct ClassWindows {
    std::array<float, 4> brake_max{};  // FL, FR, RL, RR
    theme::Window tyre;
};


ClassWindows resolve_windows(std::string_view car_model, float tyre_temp_min, float tyre_temp_max,
                             float brake_temp_max);

// The brake window of a ceiling: 0.42 × c .. c, margin 0.22 × c.
theme::Window brake_window(float ceiling);
inline float brake_margin(float ceiling) { return 0.22f * ceiling; }

}  // namespace kerbwright::screens
