#include "src/screens/common/windows.hpp"

#include <cmath>

namespace kerbwright::screens {
namespace {

using ac_core::games::CarClass;

constexpr ClassTemps TEMPS[] = {
    {85, 110, 900, 800},  // Formula
    {80, 105, 750, 600},  // Prototype
    {80, 100, 700, 500},  // GrandTouringPro
    {75, 100, 650, 500},  // Gt3
    {75, 95, 600, 450},   // Gt4
    {70, 95, 550, 450},   // TouringCar
    {70, 105, 500, 400},  // Road
    {60, 90, 400, 350},   // Vintage
};

bool at_default(float v, float def) { return std::fabs(v - def) < 0.01f; }

}  // namespace

const ClassTemps* class_temps(CarClass car_class) {
    auto i = static_cast<std::size_t>(static_cast<CarClass::Value>(car_class));
    return i < std::size(TEMPS) ? &TEMPS[i] : nullptr;
}

ClassWindows resolve_windows(std::string_view car_model, float tyre_temp_min, float tyre_temp_max,
                             float brake_temp_max) {
    const ClassTemps* row = class_temps(CarClass::from_id(car_model));
    ClassWindows w;
    if (row && at_default(tyre_temp_min, 70) && at_default(tyre_temp_max, 105)) {
        w.tyre = {row->tyre_lo, row->tyre_hi, false};
    } else {
        // fmin/fmax take the other value when one is not a number.
        w.tyre = {std::fmin(tyre_temp_min, tyre_temp_max), std::fmax(tyre_temp_min, tyre_temp_max), false};
    }
    if (row && at_default(brake_temp_max, 800))
        w.brake_max = {row->brake_front, row->brake_front, row->brake_rear, row->brake_rear};
    else
        w.brake_max = {brake_temp_max, brake_temp_max, brake_temp_max, brake_temp_max};
    return w;
}

theme::Window brake_window(float ceiling) { return {0.42f * ceiling, ceiling, false}; }

}  // namespace kerbwright::screens
