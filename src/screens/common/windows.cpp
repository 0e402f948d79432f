/*
 * Chooses tyre and brake temperature windows: a setting still at its default defers to the car
 * class's figures when the class has a row; otherwise the setting itself is used.
 */
#include "src/screens/common/windows.hpp"

#include <cmath>

#include "core/games/class_figures.hpp"

namespace kerbwright::screens {
namespace {

using ac_core::games::CarClass;


// Within 0.01 counts as unchanged, so 70.005 still reads as the default 70.
bool at_default(float v, float def) { return std::fabs(v - def) < 0.01f; }

}  // namespace


ClassWindows resolve_windows(std::string_view car_model, float tyre_temp_min, float tyre_temp_max,
                             float brake_temp_max) {
    const auto* row = ac_core::games::class_figures(CarClass::from_id(car_model));
    ClassWindows w;
    if (row && at_default(tyre_temp_min, 70) && at_default(tyre_temp_max, 105)) {
        w.tyre = {row->tyre_low, row->tyre_high, false};
    } else {
        // fmin/fmax take the other value when one is not a number.
        w.tyre = {std::fmin(tyre_temp_min, tyre_temp_max), std::fmax(tyre_temp_min, tyre_temp_max), false};
    }
    // Class figures split front and rear: both fronts get brake_front, both rears brake_rear.
    if (row && at_default(brake_temp_max, 800))
        w.brake_max = {row->brake_front, row->brake_front, row->brake_rear, row->brake_rear};
    else
        w.brake_max = {brake_temp_max, brake_temp_max, brake_temp_max, brake_temp_max};
    return w;
}

theme::Window brake_window(float ceiling) { return {0.42f * ceiling, ceiling, false}; }

}  // namespace kerbwright::screens
