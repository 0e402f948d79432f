// The JSON of a Reading: one visitor per record lists its keys once, in order, for both ways.
#include "core/games/reading.hpp"

namespace ac_core::games {
namespace {

// Each visitor names every member once, in declaration order; write and read both go through it,
// so JSON key order and the set of required keys come from this one list. C is deduced const when
// writing and non-const when reading, so a new member needs only one line here.
template <class C, class F>
void visit_capabilities(C& c, F&& f) {
    f("tyre_edge_temps", c.tyre_edge_temps);
    f("sectors", c.sectors);
    f("setups", c.setups);
    f("tyre_wear", c.tyre_wear);
    f("track_grip", c.track_grip);
    f("brake_wear", c.brake_wear);
    f("lap_validity", c.lap_validity);
    f("wind", c.wind);
    f("ride_height", c.ride_height);
    f("in_game_panel", c.in_game_panel);
    f("damage", c.damage);
}

// Array members such as wheel_slip are visited whole and become one JSON array.
template <class C, class F>
void visit_car(C& c, F&& f) {
    f("speed_kmh", c.speed_kmh);
    f("rpm", c.rpm);
    f("gear", c.gear);
    f("throttle", c.throttle);
    f("brake", c.brake);
    f("clutch", c.clutch);
    f("steer_angle", c.steer_angle);
    f("fuel_litres", c.fuel_litres);
    f("acc_g", c.acc_g);
    f("wheel_slip", c.wheel_slip);
    f("wheel_load", c.wheel_load);
    f("tyre_pressure_psi", c.tyre_pressure_psi);
    f("tyre_wear", c.tyre_wear);
    f("tyre_core_temp_c", c.tyre_core_temp_c);
    f("tyre_temp_inner_c", c.tyre_temp_inner_c);
    f("tyre_temp_middle_c", c.tyre_temp_middle_c);
    f("tyre_temp_outer_c", c.tyre_temp_outer_c);
    f("brake_temp_c", c.brake_temp_c);
    f("brake_pad_mm", c.brake_pad_mm);
    f("brake_disc_mm", c.brake_disc_mm);
    f("camber_rad", c.camber_rad);
    f("suspension_travel", c.suspension_travel);
    f("ride_height_m", c.ride_height_m);
    f("brake_bias", c.brake_bias);
    f("air_temp_c", c.air_temp_c);
    f("road_temp_c", c.road_temp_c);
    f("tc", c.tc);
    f("tc_level", c.tc_level);
    f("tc_in_action", c.tc_in_action);
    f("abs", c.abs);
    f("abs_level", c.abs_level);
    f("abs_in_action", c.abs_in_action);
    f("damage", c.damage);
    f("tyres_off_track", c.tyres_off_track);
    f("reference_delta_s", c.reference_delta_s);
    f("force_feedback", c.force_feedback);
    f("pit_limiter", c.pit_limiter);
}

template <class S, class F>
void visit_session(S& s, F&& f) {
    f("status", s.status);
    f("kind", s.kind);
    f("completed_laps", s.completed_laps);
    f("total_laps", s.total_laps);
    f("position", s.position);
    f("current_lap_ms", s.current_lap_ms);
    f("last_lap_ms", s.last_lap_ms);
    f("best_lap_ms", s.best_lap_ms);
    f("session_time_left_ms", s.session_time_left_ms);
    f("current_sector", s.current_sector);
    f("last_sector_ms", s.last_sector_ms);
    f("track_position", s.track_position);
    f("distance_travelled_m", s.distance_travelled_m);
    f("car_position_m", s.car_position_m);
    f("surface_grip", s.surface_grip);
    f("wind_speed_kmh", s.wind_speed_kmh);
    f("wind_direction_deg", s.wind_direction_deg);
    f("fuel_per_lap", s.fuel_per_lap);
    f("compound", s.compound);
    f("in_pit_lane", s.in_pit_lane);
    f("tc_cut", s.tc_cut);
    f("engine_map", s.engine_map);
    f("lap_is_valid", s.lap_is_valid);
}

template <class X, class F>
void visit_fixed(X& x, F&& f) {
    f("car_model", x.car_model);
    f("track", x.track);
    f("track_config", x.track_config);
    f("driver_name", x.driver_name);
    f("sector_count", x.sector_count);
    f("max_rpm", x.max_rpm);
    f("max_fuel_litres", x.max_fuel_litres);
    f("track_length_m", x.track_length_m);
}

// Nested records reach encode's to_json overload when writing.
template <class R, class F>
void visit_reading(R& r, F&& f) {
    f("car", r.car);
    f("session", r.session);
    f("fixed", r.fixed);
    f("capabilities", r.capabilities);
}

// Floats go through json::f32; enums, float arrays and records use the overloads below, and a
// member type with no matching overload fails to compile.
json::Value encode(float v) { return json::f32(v); }
json::Value encode(std::int32_t v) { return json::Value(v); }
json::Value encode(bool v) { return json::Value(v); }
json::Value encode(const std::string& v) { return json::Value(v); }
// Enums are written by name through json::enum_value, using the EnumNames lists for Status and
// SessionKind.
template <class E>
    requires std::is_enum_v<E>
json::Value encode(E e) {
    return json::enum_value(e);
}
// Float arrays of any length become JSON arrays, element by element.
template <std::size_t N>
json::Value encode(const std::array<float, N>& a) {
    auto out = json::Value::array();
    for (float x : a) out.push_back(json::f32(x));
    return out;
}
// Any type with to_json, such as Name or a nested record, encodes itself.
template <class T>
    requires requires(const T& t) { t.to_json(); }
json::Value encode(const T& t) {
    return t.to_json();
}

template <class T, class Visit>
json::Value write(const T& record, Visit visit) {
    json::Object o;
    // Keys are added in visitor order, the order serialize prints them in.
    visit(record, [&](std::string_view key, const auto& member) { o.add_value(key, encode(member)); });
    return o.take();
}

// Unknown keys are never looked at, so they are skipped whatever they hold.
template <class T, class Visit>
Result<T> read(const json::Value& v, std::string_view expected, Visit visit) {
    json::Record r(v, expected, {}, json::Record::Form::ObjectOnly);
    T out{};
    // Each member is filled through r.required under its key; failures are looked at only once, by
    // finish, after every key has been visited, and only then is out returned.
    visit(out, [&](std::string_view key, auto& member) { r.required(key, member); });
    if (auto e = r.finish()) return *e;
    return out;
}

// Wrapping the function template in a generic lambda lets it be passed as a value to read and
// write; the records of the reading namespace get theirs below.
constexpr auto caps_visitor = [](auto& x, auto&& f) { visit_capabilities(x, f); };

}  // namespace

Result<Capabilities> Capabilities::from_json(const json::Value& v) {
    return read<Capabilities>(v, "struct Capabilities", caps_visitor);
}
// to_json and from_json share one visitor, so every key one writes the other requires.
json::Value Capabilities::to_json() const { return write(*this, caps_visitor); }

}  // namespace ac_core::games

namespace ac_core::games::reading {
namespace {
constexpr auto car_visitor = [](auto& x, auto&& f) { visit_car(x, f); };
constexpr auto session_visitor = [](auto& x, auto&& f) { visit_session(x, f); };
constexpr auto fixed_visitor = [](auto& x, auto&& f) { visit_fixed(x, f); };
constexpr auto reading_visitor = [](auto& x, auto&& f) { visit_reading(x, f); };
}  // namespace

// The decoded text goes through Name's constructor, so a string longer than 32 bytes is cut rather
// than rejected.
Result<Name> Name::from_json(const json::Value& v) {
    std::string text;
    if (auto e = json::decode(v, text)) return fail(*e);
    return Name(text);
}

Result<Car> Car::from_json(const json::Value& v) { return read<Car>(v, "struct Car", car_visitor); }
json::Value Car::to_json() const { return write(*this, car_visitor); }

Result<Session> Session::from_json(const json::Value& v) {
    return read<Session>(v, "struct Session", session_visitor);
}
json::Value Session::to_json() const { return write(*this, session_visitor); }

Result<Fixed> Fixed::from_json(const json::Value& v) {
    return read<Fixed>(v, "struct Fixed", fixed_visitor);
}
json::Value Fixed::to_json() const { return write(*this, fixed_visitor); }

Result<Reading> Reading::from_json(const json::Value& v) {
    return read<Reading>(v, "struct Reading", reading_visitor);
}
json::Value Reading::to_json() const { return write(*this, reading_visitor); }

// Builds the whole JSON value first, then prints it compactly.
std::string Reading::serialize() const { return json::dump_compact(to_json()); }

Result<Reading> deserialize(std::string_view bytes) {
    auto parsed = json::parse(bytes);
    // A parse failure is returned as it is; only parsed JSON reaches the record checks.
    if (!parsed) return parsed.error();
    return Reading::from_json(*parsed);
}

}  // namespace ac_core::games::reading
