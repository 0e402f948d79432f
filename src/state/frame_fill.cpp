/*
 * Builds the overlay frame for the game from one sample, the settled advice and the settings,
 * including the hot tyre pressure targets it carries. `pressure_targets` compares each user
 * setting against a default-constructed `AppConfig` to tell whether it was changed. When it was
 * not, it falls back to the car's ideal pressures and then to the car class's figures.
 * `fill_frame` starts from a fresh `Frame`, leaves `sequence` at 0 and marks every tyre-laps
 * estimate as -1.
 */
#include "src/state/frame_fill.hpp"

#include "core/games/class_figures.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/games/car_class.hpp"

namespace kerbwright::state {

namespace fr = ac_core::overlay::frame;
using ac_core::games::CarClass;

namespace {

// A value counts as set only when it differs from its default by at least 0.01, so a value within
// float noise of the default still reads as unset.
bool is_set(float value, float default_value) { return std::fabs(value - default_value) >= 0.01f; }

// Returns 0 when the class has no figures.
float class_target(CarClass c) {
    const auto* f = ac_core::games::class_figures(c);
    return f ? f->hot_pressure : 0.0f;
}

}  // namespace

std::pair<float, float> pressure_targets(const ac_core::config::AppConfig& s, const IdealPressures& car,
                                         std::string_view car_model) {
    // The defaults come from a fresh config, so changing a default changes what counts as set.
    const ac_core::config::AppConfig d;
    // Order of precedence: the axle's own setting, then the shared target, then the car's value,
    // then the class figure. If the class is unknown, the axle's own (default) value is returned.
    // Example: with the front at its default and the shared target changed to 27.5, the front gets
    // 27.5.
    auto side = [&](float own, float own_default, float car_value) {
        if (is_set(own, own_default)) return own;
        if (is_set(s.target_tyre_pressure, d.target_tyre_pressure)) return s.target_tyre_pressure;
        if (car) return car_value;
        auto c = CarClass::from_id(car_model);
        return c == CarClass::Unknown ? own : class_target(c);
    };
    // Without car values, 0 is passed, but `side` never reads it because `car` is checked first.
    return {side(s.target_hot_pressure_front, d.target_hot_pressure_front, car ? car->first : 0),
            side(s.target_hot_pressure_rear, d.target_hot_pressure_rear, car ? car->second : 0)};
}

fr::Frame fill_frame(const ac_core::games::reading::Reading& r,
                     const std::vector<ac_core::engineer::Recommendation>& settled,
                     const ac_core::config::AppConfig& s, const IdealPressures& car) {
    fr::Frame f;
    const auto& c = r.car;
    const auto& se = r.session;
    const auto& o = s.overlay;
    auto [front, rear] = pressure_targets(s, car, r.fixed.car_model);

    std::uint32_t flags = fr::FLAG_CONNECTED;
    if (c.pit_limiter) flags |= fr::FLAG_PIT_LIMITER;
    if (o.show_telemetry) flags |= fr::FLAG_SHOW_TELEMETRY;
    if (o.show_engineer) flags |= fr::FLAG_SHOW_ENGINEER;
    if (o.show_session) flags |= fr::FLAG_SHOW_SESSION;
    if (o.show_timing) flags |= fr::FLAG_SHOW_TIMING;
    if (o.show_fuel) flags |= fr::FLAG_SHOW_FUEL;
    // Warns at under two laps of fuel by the game's per-lap figure. The check is skipped when that
    // figure is 0 or less, which also avoids dividing by zero.
    if (se.fuel_per_lap > 0 && c.fuel_litres / se.fuel_per_lap < 2.0f) flags |= fr::FLAG_FUEL_WARNING;

    // Bounded by the user's line setting, the advice available and the frame's 8 slots.
    std::size_t n = std::min<std::size_t>({o.engineer_lines, settled.size(), 8});
    for (std::size_t i = 0; i < n; ++i) {
        fr::put_text(f.messages[i], settled[i].message);
        // The severity enum travels as its integer value.
        f.message_severity[i] = static_cast<std::uint32_t>(settled[i].severity);
    }
    f.message_count = static_cast<std::uint32_t>(n);

    f.version = fr::OVERLAY_VERSION;
    f.sequence = 0;
    f.speed_kmh = c.speed_kmh;
    f.fuel_litres = c.fuel_litres;
    // Same guard as the fuel warning, giving 0 when the game reports no per-lap figure.
    f.fuel_laps_remaining = se.fuel_per_lap > 0 ? c.fuel_litres / se.fuel_per_lap : 0.0f;
    f.fuel_per_lap = se.fuel_per_lap;
    f.delta_seconds = c.reference_delta_s;
    f.air_temp_c = c.air_temp_c;
    f.road_temp_c = c.road_temp_c;
    f.surface_grip = se.surface_grip;
    f.tyre_pressure_psi = c.tyre_pressure_psi;
    f.tyre_temp_c = c.tyre_core_temp_c;
    // Wear is copied only when the game reports it; otherwise the field keeps the fresh frame's
    // value.
    if (r.capabilities.tyre_wear) f.tyre_wear_percent = c.tyre_wear;
    f.brake_temp_c = c.brake_temp_c;
    f.rpm = c.rpm;
    f.max_rpm = r.fixed.max_rpm;
    f.gear = c.gear;
    f.lap_count = se.completed_laps;
    f.last_lap_ms = se.last_lap_ms;
    f.best_lap_ms = se.best_lap_ms;
    f.current_lap_ms = se.current_lap_ms;
    f.position = se.position;
    f.flags = flags;
    f.target_pressure_front = front;
    f.target_pressure_rear = rear;
    // Copies exactly the text's length; nothing beyond it is written here.
    std::memcpy(f.app_version.data(), fr::APP_VERSION_TEXT.data(), fr::APP_VERSION_TEXT.size());
    f.tyre_temp_inner_c = c.tyre_temp_inner_c;
    f.tyre_temp_outer_c = c.tyre_temp_outer_c;
    // -1 marks "no estimate" for every wheel.
    f.tyre_laps_remaining.fill(-1.0f);
    return f;
}

}  // namespace kerbwright::state
