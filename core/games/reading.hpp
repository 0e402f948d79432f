#pragma once
// One sample of the game: the car's channels, the session and lap state, the facts that stay
// fixed for a session, and what the game publishes at all. A plain value, built whole each time.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/json/strict.hpp"
#include "core/util/result.hpp"

namespace ac_core::games {

// Which channels a game publishes at all; constant per game.
struct Capabilities {
    bool tyre_edge_temps = false;
    bool sectors = false;
    bool setups = false;
    bool tyre_wear = false;
    bool track_grip = false;
    bool brake_wear = false;
    bool lap_validity = false;
    bool wind = false;
    bool ride_height = false;
    bool in_game_panel = false;
    bool damage = false;

    bool operator==(const Capabilities&) const = default;

    static Result<Capabilities> from_json(const json::Value& v);
    json::Value to_json() const;
};

// Whether an identifier from the pages can be used as one path component: not empty, not "."
// or "..", and without "/", "\" or NUL.
bool plain_component(std::string_view s);

// The text without Unicode white space at either end.
std::string_view trim_white(std::string_view s);

}  // namespace ac_core::games

namespace ac_core::games::reading {

// Numbered the way the games number it.
enum class Status : std::int32_t { Off, Replay, Live, Paused };

enum class SessionKind : std::int32_t {
    Unknown,
    Booking,
    Practice,
    Qualifying,
    Race,
    Hotlap,
    TimeAttack,
    Drift,
    Drag,
    HotStint,
    Superpole,
};

// A short text kept inline: at most 32 bytes of valid UTF-8, cut on a character boundary.
class Name {
public:
    static constexpr std::size_t CAPACITY = 32;

    Name() = default;
    explicit Name(std::string_view text) { assign(text); }

    void assign(std::string_view text);
    std::string_view view() const { return {bytes_.data(), len_}; }
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return len_; }
    bool empty() const { return len_ == 0; }

    bool operator==(const Name& o) const { return view() == o.view(); }

    static Result<Name> from_json(const json::Value& v);
    json::Value to_json() const { return json::Value(str()); }

private:
    std::array<char, CAPACITY> bytes_{};
    std::uint8_t len_ = 0;
};

using Wheels = std::array<float, 4>;

struct Car {
    float speed_kmh = 0;
    std::int32_t rpm = 0;
    std::int32_t gear = 0;  // 0 neutral, negative reverse, 1 first
    float throttle = 0;
    float brake = 0;
    float clutch = 0;
    float steer_angle = 0;
    float fuel_litres = 0;
    std::array<float, 3> acc_g{};  // lateral, vertical, longitudinal
    Wheels wheel_slip{};
    Wheels wheel_load{};
    Wheels tyre_pressure_psi{};
    Wheels tyre_wear{};
    Wheels tyre_core_temp_c{};
    Wheels tyre_temp_inner_c{};
    Wheels tyre_temp_middle_c{};
    Wheels tyre_temp_outer_c{};
    Wheels brake_temp_c{};
    Wheels brake_pad_mm{};
    Wheels brake_disc_mm{};
    Wheels camber_rad{};
    Wheels suspension_travel{};
    std::array<float, 2> ride_height_m{};  // front, rear
    float brake_bias = 0;
    float air_temp_c = 0;
    float road_temp_c = 0;
    float tc = 0;
    std::int32_t tc_level = 0;
    float tc_in_action = 0;
    float abs = 0;
    std::int32_t abs_level = 0;
    float abs_in_action = 0;
    std::array<float, 5> damage{};
    std::int32_t tyres_off_track = 0;
    float reference_delta_s = 0;
    float force_feedback = 0;
    bool pit_limiter = false;

    bool operator==(const Car&) const = default;

    static Result<Car> from_json(const json::Value& v);
    json::Value to_json() const;
};

struct Session {
    Status status = Status::Off;
    SessionKind kind = SessionKind::Unknown;
    std::int32_t completed_laps = 0;
    std::int32_t total_laps = 0;
    std::int32_t position = 0;
    std::int32_t current_lap_ms = 0;
    std::int32_t last_lap_ms = 0;
    std::int32_t best_lap_ms = 0;
    float session_time_left_ms = 0;
    std::int32_t current_sector = 0;
    std::int32_t last_sector_ms = 0;
    float track_position = 0;  // fraction of the lap, 0 at the line
    float distance_travelled_m = 0;
    std::array<float, 3> car_position_m{};
    float surface_grip = 0;
    float wind_speed_kmh = 0;
    float wind_direction_deg = 0;
    float fuel_per_lap = 0;
    Name compound;
    bool in_pit_lane = false;
    std::int32_t tc_cut = 0;
    std::int32_t engine_map = 0;
    bool lap_is_valid = true;

    bool operator==(const Session&) const = default;

    static Result<Session> from_json(const json::Value& v);
    json::Value to_json() const;
};

struct Fixed {
    std::string car_model;
    std::string track;
    std::string track_config;
    std::string driver_name;
    std::int32_t sector_count = 0;
    std::int32_t max_rpm = 0;
    float max_fuel_litres = 0;
    float track_length_m = 0;

    bool operator==(const Fixed&) const = default;

    static Result<Fixed> from_json(const json::Value& v);
    json::Value to_json() const;
};

struct Reading {
    Car car;
    Session session;
    Fixed fixed;
    Capabilities capabilities;

    bool operator==(const Reading&) const = default;

    // The menus or empty pages: no car and no engine limit yet. Such a Reading is no sample.
    bool is_empty_session() const;

    static Result<Reading> from_json(const json::Value& v);
    json::Value to_json() const;
    // Compact JSON text, keys in declared order, non-finite numbers as null.
    std::string serialize() const;
};

// Reads one Reading from JSON bytes; every member is required, unknown keys are skipped.
Result<Reading> deserialize(std::string_view bytes);

}  // namespace ac_core::games::reading

namespace ac_core::json {
template <>
struct EnumNames<games::reading::Status> {
    static constexpr std::array names{"Off", "Replay", "Live", "Paused"};
};
template <>
struct EnumNames<games::reading::SessionKind> {
    static constexpr std::array names{"Unknown",    "Booking", "Practice", "Qualifying",
                                      "Race",       "Hotlap",  "TimeAttack", "Drift",
                                      "Drag",       "HotStint", "Superpole"};
};
}  // namespace ac_core::json
