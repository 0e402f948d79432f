/*
 * Plays the planned lap of a Circuit back as one telemetry Reading for a given elapsed time.
 * reading peels whole laps off the elapsed time, each lasting the planned duration times that
 * lap's pace factor. It turns the rest into a lap fraction through position_in_lap and takes the
 * nearest planned sample. Car, session and wheel values come from that sample, the lap count and
 * the running time; for Competizione the result is then masked by look_like_competizione.
 */
#include <algorithm>
#include <cmath>

#include "src/demo.hpp"

namespace kerbwright::demo {
namespace {

using namespace ac_core::games::reading;

constexpr float PI = 3.14159265358979f;

// The result keeps the sign of the sine term, so it lies strictly between -2 and 2; callers use
// noise - 1, between -3 and 1.
float noise(float x) { return std::fmod(std::sin(12.9898f * x) * 43758.546875f, 2.0f); }

struct WheelConstants {
    float base, axle_base, cold, spread, side, cold_pressure, rate, pad_rate, disc_rate, camber_deg;
};
constexpr WheelConstants WHEELS[4] = {
    {6.4f, 84, 16, 7.8f, 1.0f, 25.9f, 0.145f, 0.21f, 0.06f, -3.6f},
    {0.0f, 84, 16, 7.8f, 0.85f, 25.9f, 0.112f, 0.21f, 0.06f, -3.6f},
    {1.1f, 78, 24, 2.9f, 1.0f, 25.6f, 0.088f, 0.13f, 0.04f, -2.8f},
    {0.0f, 78, 24, 2.9f, 0.85f, 25.6f, 0.081f, 0.13f, 0.04f, -2.8f},
};

// Time at the sample a lap fraction points at; the end of the lap is the whole duration.
float time_at_fraction(const Circuit& c, float e) {
    if (e >= 1.0f) return c.duration;
    // Fraction e picks sample floor(e × 1024), at most 1023; the first sector end 1/3 gives
    // 341.33, so sample 341's time.
    auto i = std::min<std::size_t>(static_cast<std::size_t>(e * 1024.0f), 1023);
    return i == 0 ? 0.0f : c.samples[i].time;
}

float sector_time(const Circuit& c, int sector) {
    float start = sector == 0 ? 0.0f : c.sector_ends[static_cast<std::size_t>(sector - 1)];
    return time_at_fraction(c, c.sector_ends[static_cast<std::size_t>(sector)]) - time_at_fraction(c, start);
}

// Inverts the time axis: for planned-lap time u it returns the lap fraction, interpolated between
// the samples bracketing u. With times 10.0 at sample 500 and 10.1 at 501, u = 10.05 finds j = 501
// and q = 0.5, giving 500.5 / 1024. It needs 1024 samples sorted by time.
float position_in_lap(const Circuit& c, float u) {
    if (u <= 0) return 0.0f;
    auto it = std::lower_bound(c.samples.begin(), c.samples.end(), u,
                               [](const Planned& p, float t) { return p.time < t; });
    auto j = static_cast<std::size_t>(it - c.samples.begin());
    if (j == 0) return 0.0f;
    if (j > 1023) return 0.9999f;
    float t0 = c.samples[j - 1].time, t1 = c.samples[j].time;
    float q = std::clamp((u - t0) / std::max(t1 - t0, 0.0001f), 0.0f, 1.0f);
    return std::min((static_cast<float>(j - 1) + q) / 1024.0f, 0.9999f);
}

void fill_wheels(Reading& r, const Planned& s, float t_total, float warm, float laps, std::uint64_t n) {
    auto& car = r.car;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& k = WHEELS[i];
        bool front = i < 2, left = i % 2 == 0;
        float w = s.work[i], w5 = std::max(w, 0.05f);
        // Core temperature rises with wheel work and 0.55 °C per minute of running, starting up to
        // k.cold lower until warm reaches 1; the front-left at work 1.0 and t_total 0 gives 9.5 +
        // 6.4 + 84 − 16 = 83.9.
        float core = 9.5f * w + k.base + k.axle_base + 0.55f * t_total / 60.0f - k.cold * (1 - warm);
        car.tyre_core_temp_c[i] = core;
        car.tyre_temp_inner_c[i] = core + k.spread * k.side;
        car.tyre_temp_middle_c[i] = core + 0.8f;
        car.tyre_temp_outer_c[i] = core - 0.55f * k.spread * k.side;
        car.tyre_pressure_psi[i] = (core - 55) * 0.0475f + k.cold_pressure;
        car.tyre_wear[i] = std::max(100 - 8 * k.rate * laps, 0.0f);
        car.brake_temp_c[i] = (front ? s.brake_front_c + 2.6f * k.base : s.brake_rear_c) +
                              6 * (noise(static_cast<float>(i) + 0.03f * s.distance) - 1);
        car.brake_pad_mm[i] = std::max(28 - k.pad_rate * laps, 0.0f);
        car.brake_disc_mm[i] = std::max(32 - k.disc_rate * laps, 0.0f);
        float g = left ? s.lat_g : -s.lat_g;
        car.camber_rad[i] = (k.camber_deg + 0.16f * g) * 0.017453292f;
        car.wheel_load[i] = (0.9f * w5 + 0.45f) * 3200;
        car.suspension_travel[i] = 0.021f * w5 + 0.028f;
        // Reads abs_in_action, so reading must set it before calling this.
        car.wheel_slip[i] = std::min(0.12f * car.abs_in_action + 0.055f * w, 0.42f);
    }
    // From lap index 6 on, heavy planned braking forces fixed lock-up slip on both fronts.
    if (n >= 6 && s.brake > 0.9f) {
        car.wheel_slip[0] = 0.83f;
        car.wheel_slip[1] = 0.77f;
    }
}

// Rewrites the reading as Competizione would send it: fixed car and track, no layout name, four
// capability flags, and wear, ride height, tread temperatures, grip and wind zeroed. It must run
// last, since it overwrites fields set earlier.
void look_like_competizione(Reading& r) {
    r.fixed.car_model = "mercedes_amg_gt3_evo";
    r.fixed.track = "spa";
    r.fixed.track_config.clear();
    r.capabilities = {};
    r.capabilities.sectors = r.capabilities.brake_wear = true;
    r.capabilities.lap_validity = r.capabilities.damage = true;
    r.car.tyre_wear = {};
    r.car.ride_height_m = {};
    r.car.tyre_temp_inner_c = r.car.tyre_temp_middle_c = r.car.tyre_temp_outer_c = {};
    r.session.surface_grip = r.session.wind_speed_kmh = r.session.wind_direction_deg = 0;
}

}  // namespace

Reading reading(const Circuit& c, float elapsed, std::string_view game) {
    const float t_total = std::max(elapsed, 0.0f);
    std::uint64_t n = 0;
    float t = t_total;
    // Strips whole laps: with a 100 s plan and paces 1.0 then 1.02, elapsed 150 leaves n = 1 and t
    // = 50. The loop ends only if every lap lasts more than zero seconds.
    while (t >= c.duration * pace(n)) {
        t -= c.duration * pace(n);
        ++n;
    }
    const float f = pace(n);
    // Stretches lap time into planned time: at f = 1.02, t = 51 becomes 51 / 102 × 100 = 50 s.
    const float p = position_in_lap(c, t / (c.duration * f) * c.duration);
    // a cycles over five laps and b over four (lap 0: −0.5 and −0.5; lap 1: 0 and 0.5), so each
    // lap's line shifts the fraction by at most (|a| + |b|) × 0.0013.
    const float a = static_cast<float>((7 * n) % 5) * 0.25f - 0.5f;
    const float b = static_cast<float>((4 - n % 4) % 4) / 3.0f - 0.5f;
    const float pw = std::clamp(p + (a * std::sin(2 * PI * p) + b * std::sin(4 * PI * p)) * 0.0013f, 0.0f, 0.9999f);
    const Planned& s = c.samples[std::min<std::size_t>(static_cast<std::size_t>(pw * 1024.0f), 1023)];
    // Laps whose pace differs from 1 by more than 0.001 brake at 84 % in their first 45 %; bs also
    // scales deceleration below.
    const float bs = std::fabs(f - 1.0f) <= 0.001f ? 1.0f : (pw < 0.45f ? 0.84f : 1.0f);
    const float laps = static_cast<float>(n) + pw;
    const float warm = std::pow(std::min(t_total / 95.0f, 1.0f), 0.6f);
    const float m10 = std::min(t_total / 600.0f, 1.0f);

    Reading r;
    r.fixed = Fixed{c.car, c.track, "", "Demo Driver", 3, 8500, 120.0f, c.length};
    auto& se = r.session;
    se.status = Status::Live;
    se.kind = SessionKind::Practice;
    se.completed_laps = static_cast<std::int32_t>(n);
    se.position = 4;
    se.current_lap_ms = static_cast<std::int32_t>(t * 1000.0f);
    if (n > 0) {
        se.last_lap_ms = static_cast<std::int32_t>(c.duration * pace(n - 1) * 1000.0f);
        float best = c.duration * pace(0);
        for (std::uint64_t k = 1; k < std::min<std::uint64_t>(n, 9); ++k) best = std::min(best, c.duration * pace(k));
        se.best_lap_ms = static_cast<std::int32_t>(best * 1000.0f);
    }
    se.session_time_left_ms = std::max(2'700'000.0f - 1000.0f * t_total, 0.0f);
    se.current_sector = pw < 1.0f / 3.0f ? 0 : pw < 2.0f / 3.0f ? 1 : 2;
    // (current + 2) % 3 is the previous sector, so sector 0 reports the third one; the planned
    // time is scaled by this lap's pace.
    se.last_sector_ms = static_cast<std::int32_t>(sector_time(c, (se.current_sector + 2) % 3) * f * 1000.0f);
    se.track_position = pw;
    se.distance_travelled_m = s.distance + static_cast<float>(n) * c.length;
    se.car_position_m = {s.x, 0.0f, s.y};
    se.surface_grip = 0.972f;
    se.wind_speed_kmh = 11.4f;
    se.wind_direction_deg = 214.0f;
    se.fuel_per_lap = n == 0 ? 0.0f : 2.94f;
    se.tc_cut = 3;
    se.engine_map = 4;
    se.compound.assign("Slick (Medium)");
    se.in_pit_lane = false;
    se.lap_is_valid = true;

    auto& car = r.car;
    // A pace above 1 slows the car: speed, rpm, throttle and g are divided by f.
    car.speed_kmh = s.speed / f * 3.6f;
    car.rpm = static_cast<std::int32_t>(static_cast<float>(s.rpm) / f);
    car.gear = s.gear;
    car.throttle = std::clamp(s.throttle / f, 0.0f, 1.0f);
    car.brake = std::clamp(s.brake / f * bs, 0.0f, 1.0f);
    car.steer_angle = s.steer;
    car.fuel_litres = std::max(78 - 2.94f * laps, 0.0f);
    car.acc_g = {s.lat_g / f, 0.98f + 0.12f * (noise(0.05f * s.distance) - 1),
                 s.lon_g / f * (s.lon_g < 0 ? bs : 1.0f)};
    car.brake_bias = 0.545f;
    car.air_temp_c = 24 + 1.4f * m10;
    car.road_temp_c = 31 + 2.6f * m10;
    car.tc = 1.0f;
    car.tc_level = 3;
    car.tc_in_action = std::fabs(s.lat_g) > 1.4f && car.throttle > 0.55f
                           ? std::clamp((std::fabs(s.lat_g) - 1.4f) * 0.7f, 0.0f, 1.0f) : 0.0f;
    car.abs = 1.0f;
    car.abs_level = 2;
    car.abs_in_action = car.brake > 0.82f ? std::clamp((car.brake - 0.82f) * 4, 0.0f, 1.0f) : 0.0f;
    float rh = std::min(0.004f * std::fabs(s.lon_g), 0.012f);
    car.ride_height_m = {0.062f - rh, 0.071f - 0.6f * rh};
    car.reference_delta_s = (f - 1) * c.duration * pw + 0.06f * (noise(0.011f * s.distance) - 1);
    car.force_feedback = std::min(0.34f * std::fabs(s.lat_g) + 0.42f + 0.18f * s.brake, 1.18f);
    fill_wheels(r, s, t_total, warm, laps, n);

    auto& caps = r.capabilities;
    caps.tyre_edge_temps = caps.sectors = caps.setups = caps.tyre_wear = caps.track_grip = true;
    caps.brake_wear = caps.lap_validity = caps.wind = caps.ride_height = true;
    caps.in_game_panel = caps.damage = true;
    if (game == "assetto_corsa_competizione") look_like_competizione(r);
    return r;
}

}  // namespace kerbwright::demo
