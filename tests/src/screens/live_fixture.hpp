/*
 * Builds a Reading filled with fixed values for one car at one track and session. competizione
 * reuses that sample and changes only the car model and the capability flags. Screen tests compare
 * drawn text with these values, so changing a number here can change what those tests expect to
 * find on screen.
 */
#pragma once
// Hand-filled samples of both games and the headless window the screen tests draw into.
#include <algorithm>
#include <string>

#include "core/games/reading.hpp"
#include "src/widgets/fixture.hpp"

namespace kerbwright::screens::testing {

using ac_core::games::reading::Reading;

// The car argument is moved into fixed.car_model, so a test can reuse every other value with
// another car.
inline Reading assetto_corsa(std::string car = "ks_ferrari_488_gt3") {
    Reading r;
    // Eleven capability flags, in the order Reading declares them. competizione sets a different
    // pattern, so screens can be tested with other data available.
    r.capabilities = {true, true, true, true, true, false, false, true, true, true, true};
    r.fixed.car_model = std::move(car);
    r.fixed.track = "spa";
    r.fixed.max_rpm = 8000;
    r.fixed.track_length_m = 7004;
    auto& c = r.car;
    c.speed_kmh = 212.4f;
    c.rpm = 7100;
    c.gear = 5;
    c.throttle = 1;
    c.steer_angle = 0.1f;
    c.fuel_litres = 48.25f;
    c.acc_g = {1.2f, 0.1f, -0.4f};
    c.wheel_slip = {0.1f, 0.2f, 0.3f, 0.4f};
    c.wheel_load = {3000, 3100, 3500, 3600};
    c.tyre_pressure_psi = {27.1f, 27.2f, 27.3f, 27.4f};
    c.tyre_wear = {98, 97, 99, 96};
    c.tyre_core_temp_c = {85, 88, 80, 82};
    c.tyre_temp_inner_c = {90, 92, 84, 85};
    c.tyre_temp_middle_c = {86, 88, 80, 81};
    c.tyre_temp_outer_c = {82, 84, 76, 78};
    c.brake_temp_c = {450, 460, 350, 340};
    c.brake_pad_mm = {20, 20, 19, 19};
    c.brake_disc_mm = {32, 32, 30, 30};
    c.camber_rad = {-0.05f, -0.05f, -0.03f, -0.03f};
    c.suspension_travel = {0.02f, 0.03f, 0.04f, 0.05f};
    c.ride_height_m = {0.055f, 0.072f};
    c.brake_bias = 0.575f;
    c.air_temp_c = 24.5f;
    c.road_temp_c = 31.25f;
    c.tc_level = 3;
    c.abs_level = 2;
    r.session.completed_laps = 0;
    r.session.position = 3;
    r.session.compound.assign("Soft");
    r.session.surface_grip = 0.98f;
    r.session.wind_speed_kmh = 12.5f;
    r.session.wind_direction_deg = 270;
    // A fractional millisecond count, which exercises how screens round the remaining session
    // time.
    r.session.session_time_left_ms = 1234567.8f;
    return r;
}

// The same sample as assetto_corsa with a different car id. Only the capability flags differ.
inline Reading competizione() {
    Reading r = assetto_corsa("bmw_m4_gt3");
    r.capabilities = {false, true, false, false, false, true, true, false, false, false, true};
    return r;
}

using ScreenTest = widgets::KitTest;

}  // namespace kerbwright::screens::testing
