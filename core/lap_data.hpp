/*
 * Plain value types for one recorded lap. LapData holds the lap's timing, identity, summary
 * statistics and RadarStats, and owns an ordered vector of TelemetryPoint samples. Each sample
 * carries a Detail block of per-wheel and car channels. Each struct has member-wise equality and
 * converts to and from json::Value, and the free functions read a list of points from text and a
 * Detail from bytes.
 */
#pragma once
// A recorded lap, its samples along the lap and their extra channels, with the one JSON shape in
// which laps are stored and exchanged.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/strict.hpp"

namespace ac_core::analyzer {

using Wheels = std::array<float, 4>;

// Per-sample extra channels. The Wheels arrays hold four values each and ride_height_m holds two;
// a default-built Detail has all of them zero and measured set to false.
struct Detail {
    bool measured = false;
    Wheels tyre_core_temp_c{};
    Wheels tyre_temp_inner_c{};
    Wheels tyre_temp_middle_c{};
    Wheels tyre_temp_outer_c{};
    Wheels tyre_pressure_psi{};
    Wheels tyre_wear{};
    Wheels brake_temp_c{};
    Wheels brake_pad_mm{};
    Wheels wheel_load{};
    Wheels wheel_slip{};
    Wheels suspension_travel{};
    Wheels camber_rad{};
    std::array<float, 2> ride_height_m{};
    float vertical_g = 0.0f;
    float clutch = 0.0f;
    float fuel_litres = 0.0f;
    float brake_bias = 0.0f;
    float tc_in_action = 0.0f;
    float abs_in_action = 0.0f;
    float force_feedback = 0.0f;
    float air_temp_c = 0.0f;
    float road_temp_c = 0.0f;

    // Defaulted equality compares every field in declaration order, and arrays element by element.
    // A NaN anywhere makes a value unequal to itself, while 0.0 and -0.0 compare equal.
    bool operator==(const Detail&) const = default;

    json::Value to_json() const;
    static Result<Detail> from_json(const json::Value& v);
    static Result<Detail> from_text(std::string_view text);
};

struct TelemetryPoint {
    float distance = 0.0f;
    std::int32_t time_ms = 0;
    float speed = 0.0f;
    float gas = 0.0f;
    float brake = 0.0f;
    std::int32_t gear = 0;
    float steer = 0.0f;
    float lat_g = 0.0f;
    float lon_g = 0.0f;
    float slip_avg = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t rpms = 0;
    Detail detail;

    bool operator==(const TelemetryPoint&) const = default;

    json::Value to_json() const;
    static Result<TelemetryPoint> from_json(const json::Value& v);
};

struct RadarStats {
    float smoothness = 0.0f;
    float aggression = 0.0f;
    float consistency = 0.0f;
    float tyre_mgmt = 0.0f;

    bool operator==(const RadarStats&) const = default;

    json::Value to_json() const;
    static Result<RadarStats> from_json(const json::Value& v);
};

struct LapData {
    std::int32_t lap_number = 0;
    std::int32_t lap_time_ms = 0;
    std::array<std::int32_t, 3> sectors{};
    bool valid = false;
    std::string car_model;
    std::string track_name;
    float track_length_m = 0.0f;
    bool track_length_measured = false;
    std::string save_date;
    bool from_file = false;
    float air_temp = 0.0f;
    float road_temp = 0.0f;
    float track_grip = 0.0f;
    std::string timestamp;
    float max_speed = 0.0f;
    float avg_speed = 0.0f;
    // Optional rather than zero-defaulted, so an absent value and a stored 0.0 are distinct and
    // compare unequal.
    std::optional<float> avg_pressure;
    float min_corner_speed_avg = 0.0f;
    float fuel_used = 0.0f;
    std::int32_t gear_shifts = 0;
    float peak_lat_g = 0.0f;
    float peak_brake_g = 0.0f;
    Wheels avg_tyre_temp{};
    Wheels max_brake_temp{};
    std::optional<float> pressure_deviation;
    Wheels suspension_travel_hist{};
    Wheels avg_wheels_pressure{};
    Wheels avg_tyre_temp_i{};
    Wheels avg_tyre_temp_m{};
    Wheels avg_tyre_temp_o{};
    Wheels avg_brake_temp{};
    std::array<float, 2> avg_ride_height{};
    // Four Wheels arrays, sixteen floats in all, all zero by default.
    std::array<Wheels, 4> damper_histograms{};
    float throttle_smoothness = 0.0f;
    float steering_smoothness = 0.0f;
    float trail_braking_score = 0.0f;
    float coasting_percent = 0.0f;
    float pedal_overlap_percent = 0.0f;
    float full_throttle_percent = 0.0f;
    float grip_usage_percent = 0.0f;
    std::int32_t oversteer_count = 0;
    std::int32_t understeer_count = 0;
    std::int32_t lockup_count = 0;
    std::int32_t scrubbing_incidents = 0;
    float max_steering_over_rotation = 0.0f;
    RadarStats radar_stats;
    std::vector<TelemetryPoint> telemetry_trace;
    float bounds_min_x = 0.0f;
    float bounds_max_x = 0.0f;
    float bounds_min_y = 0.0f;
    float bounds_max_y = 0.0f;

    // Includes telemetry_trace, so two laps are equal only when every sample, and every Detail
    // inside it, matches in the same order.
    bool operator==(const LapData&) const = default;
    // A plain copy: the strings and the telemetry_trace vector are copied with their contents, so
    // changing the clone leaves this lap untouched.
    LapData clone() const { return *this; }

    json::Value to_json() const;
    // Pretty form: two spaces a level, no final line break.
    std::string to_text() const;
    static Result<LapData> from_json(const json::Value& v);
    static Result<LapData> from_text(std::string_view text);
};

// Returns a Result, so a caller must check it before using the points.
Result<std::vector<TelemetryPoint>> points_from_text(std::string_view text);
Result<Detail> detail_from_bytes(const std::vector<std::uint8_t>& bytes);

}  // namespace ac_core::analyzer
