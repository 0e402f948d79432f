/*
 * Converts lap records and their parts (per-sample detail, telemetry points, radar scores) to and
 * from JSON through the strict reader. Each to_json builds an Object in the same key order as the
 * key list of the matching from_json, and writes floats through f32 so they take their shortest
 * 32-bit form. Each from_json reads through one Record that keeps only its first error. Nested
 * records decode through their own from_json: LapData reads RadarStats and a trace of
 * TelemetryPoints, and each point may carry a Detail. The text entry points parse first, with
 * positions for whole records but not for point lists.
 */
#include "core/lap_data.hpp"

namespace ac_core::analyzer {
namespace {

// Writes a fixed-size float array element by element through f32, so a NaN or an infinity becomes
// null. On reading, decode of std::array wants exactly N elements back.
template <std::size_t N>
json::Value floats(const std::array<float, N>& a) {
    json::Value out = json::Value::array();
    for (float v : a) out.push_back(json::f32(v));
    return out;
}

// An empty optional is written as null, and so is one holding a non-finite value, because f32
// turns it into null. decode of std::optional reads null back as empty, so a stored NaN returns as
// no value.
json::Value opt_f32(const std::optional<float>& v) {
    return v ? json::f32(*v) : json::Value(nullptr);
}

template <class T>
Result<T> parse_as(std::string_view text) {
    json::ParseOptions options;
    options.with_position = true;
    auto v = json::parse(text, options);
    if (!v) return v.error();
    return T::from_json(*v);
}

}  // namespace

// Written in the same order as the key list in Detail::from_json. Every field is always present,
// because every one is required on reading.
json::Value Detail::to_json() const {
    return json::Object()
        .add("measured", measured)
        .add_value("tyre_core_temp_c", floats(tyre_core_temp_c))
        .add_value("tyre_temp_inner_c", floats(tyre_temp_inner_c))
        .add_value("tyre_temp_middle_c", floats(tyre_temp_middle_c))
        .add_value("tyre_temp_outer_c", floats(tyre_temp_outer_c))
        .add_value("tyre_pressure_psi", floats(tyre_pressure_psi))
        .add_value("tyre_wear", floats(tyre_wear))
        .add_value("brake_temp_c", floats(brake_temp_c))
        .add_value("brake_pad_mm", floats(brake_pad_mm))
        .add_value("wheel_load", floats(wheel_load))
        .add_value("wheel_slip", floats(wheel_slip))
        .add_value("suspension_travel", floats(suspension_travel))
        .add_value("camber_rad", floats(camber_rad))
        .add_value("ride_height_m", floats(ride_height_m))
        .add_f32("vertical_g", vertical_g)
        .add_f32("clutch", clutch)
        .add_f32("fuel_litres", fuel_litres)
        .add_f32("brake_bias", brake_bias)
        .add_f32("tc_in_action", tc_in_action)
        .add_f32("abs_in_action", abs_in_action)
        .add_f32("force_feedback", force_feedback)
        .add_f32("air_temp_c", air_temp_c)
        .add_f32("road_temp_c", road_temp_c)
        .take();
}

Result<Detail> Detail::from_json(const json::Value& v) {
    // All 23 keys are required. The Record uses its default form, so this list also fixes the
    // positions when a Detail arrives as an array of its 23 values, and it matches the order of
    // to_json.
    json::Record r(v, "struct Detail",
                   {"measured", "tyre_core_temp_c", "tyre_temp_inner_c", "tyre_temp_middle_c",
                    "tyre_temp_outer_c", "tyre_pressure_psi", "tyre_wear", "brake_temp_c",
                    "brake_pad_mm", "wheel_load", "wheel_slip", "suspension_travel", "camber_rad",
                    "ride_height_m", "vertical_g", "clutch", "fuel_litres", "brake_bias",
                    "tc_in_action", "abs_in_action", "force_feedback", "air_temp_c",
                    "road_temp_c"});
    Detail d;
    // Once one read fails, the later calls do nothing, so the error kept is the first bad field in
    // this call order. For example, a 3-item array where 4 are expected reads "invalid length 3,
    // expected an array of length 4".
    r.required("measured", d.measured);
    r.required("tyre_core_temp_c", d.tyre_core_temp_c);
    r.required("tyre_temp_inner_c", d.tyre_temp_inner_c);
    r.required("tyre_temp_middle_c", d.tyre_temp_middle_c);
    r.required("tyre_temp_outer_c", d.tyre_temp_outer_c);
    r.required("tyre_pressure_psi", d.tyre_pressure_psi);
    r.required("tyre_wear", d.tyre_wear);
    r.required("brake_temp_c", d.brake_temp_c);
    r.required("brake_pad_mm", d.brake_pad_mm);
    r.required("wheel_load", d.wheel_load);
    r.required("wheel_slip", d.wheel_slip);
    r.required("suspension_travel", d.suspension_travel);
    r.required("camber_rad", d.camber_rad);
    r.required("ride_height_m", d.ride_height_m);
    r.required("vertical_g", d.vertical_g);
    r.required("clutch", d.clutch);
    r.required("fuel_litres", d.fuel_litres);
    r.required("brake_bias", d.brake_bias);
    r.required("tc_in_action", d.tc_in_action);
    r.required("abs_in_action", d.abs_in_action);
    r.required("force_feedback", d.force_feedback);
    r.required("air_temp_c", d.air_temp_c);
    r.required("road_temp_c", d.road_temp_c);
    if (auto e = r.finish()) return *e;
    return d;
}

Result<Detail> Detail::from_text(std::string_view text) { return parse_as<Detail>(text); }

// The bytes are viewed as text without copying. An empty vector gives empty text, which parse
// refuses because it holds no JSON value.
Result<Detail> detail_from_bytes(const std::vector<std::uint8_t>& bytes) {
    return Detail::from_text(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Detail is always written as a nested object, although from_json treats it as optional.
json::Value TelemetryPoint::to_json() const {
    return json::Object()
        .add_f32("distance", distance)
        .add("time_ms", time_ms)
        .add_f32("speed", speed)
        .add_f32("gas", gas)
        .add_f32("brake", brake)
        .add("gear", gear)
        .add_f32("steer", steer)
        .add_f32("lat_g", lat_g)
        .add_f32("lon_g", lon_g)
        .add_f32("slip_avg", slip_avg)
        .add_f32("x", x)
        .add_f32("y", y)
        .add("rpms", rpms)
        .add_value("detail", detail.to_json())
        .take();
}

Result<TelemetryPoint> TelemetryPoint::from_json(const json::Value& v) {
    json::Record r(v, "struct TelemetryPoint",
                   {"distance", "time_ms", "speed", "gas", "brake", "gear", "steer", "lat_g",
                    "lon_g", "slip_avg", "x", "y", "rpms", "detail"});
    TelemetryPoint p;
    r.required("distance", p.distance);
    r.required("time_ms", p.time_ms);
    r.required("speed", p.speed);
    r.required("gas", p.gas);
    r.required("brake", p.brake);
    r.required("gear", p.gear);
    r.required("steer", p.steer);
    r.required("lat_g", p.lat_g);
    r.required("lon_g", p.lon_g);
    r.required("slip_avg", p.slip_avg);
    // x, y, rpms and detail may be missing, and each then keeps the value it has in a
    // default-constructed TelemetryPoint.
    r.optional("x", p.x);
    r.optional("y", p.y);
    r.optional("rpms", p.rpms);
    r.optional("detail", p.detail);
    if (auto e = r.finish()) return *e;
    return p;
}

// Reads a bare JSON array of points. Parsing uses the default options, so syntax errors here carry
// no line and column.
Result<std::vector<TelemetryPoint>> points_from_text(std::string_view text) {
    auto v = json::parse(text);
    if (!v) return v.error();
    std::vector<TelemetryPoint> out;
    // A top level that is not an array fails with an "expected a sequence" type error. The first
    // bad point ends the read with that point's own sentence, which does not say which index
    // failed, and out is still empty at that point.
    if (auto e = json::decode(*v, out)) return fail(*e);
    return out;
}

json::Value RadarStats::to_json() const {
    return json::Object()
        .add_f32("smoothness", smoothness)
        .add_f32("aggression", aggression)
        .add_f32("consistency", consistency)
        .add_f32("tyre_mgmt", tyre_mgmt)
        .take();
}

Result<RadarStats> RadarStats::from_json(const json::Value& v) {
    json::Record r(v, "struct RadarStats", {"smoothness", "aggression", "consistency", "tyre_mgmt"});
    RadarStats s;
    r.required("smoothness", s.smoothness);
    r.required("aggression", s.aggression);
    r.required("consistency", s.consistency);
    r.required("tyre_mgmt", s.tyre_mgmt);
    if (auto e = r.finish()) return *e;
    return s;
}

json::Value LapData::to_json() const {
    json::Value sec = json::Value::array();
    // Sectors are pushed as they are, not through f32, so their written form follows their own
    // type. The per-wheel arrays below all go through floats.
    for (auto s : sectors) sec.push_back(s);
    json::Value hist = json::Value::array();
    // Each histogram row becomes its own array of f32 numbers, giving an array of arrays.
    for (const auto& row : damper_histograms) hist.push_back(floats(row));
    json::Value trace = json::Value::array();
    for (const auto& p : telemetry_trace) trace.push_back(p.to_json());
    // Key order here matches the key list in from_json, which also fixes the positions of the
    // array form.
    return json::Object()
        .add("lap_number", lap_number)
        .add("lap_time_ms", lap_time_ms)
        .add_value("sectors", std::move(sec))
        .add("valid", valid)
        .add("car_model", car_model)
        .add("track_name", track_name)
        .add_f32("track_length_m", track_length_m)
        .add("track_length_measured", track_length_measured)
        .add("save_date", save_date)
        .add("from_file", from_file)
        .add_f32("air_temp", air_temp)
        .add_f32("road_temp", road_temp)
        .add_f32("track_grip", track_grip)
        .add("timestamp", timestamp)
        .add_f32("max_speed", max_speed)
        .add_f32("avg_speed", avg_speed)
        .add_value("avg_pressure", opt_f32(avg_pressure))
        .add_f32("min_corner_speed_avg", min_corner_speed_avg)
        .add_f32("fuel_used", fuel_used)
        .add("gear_shifts", gear_shifts)
        .add_f32("peak_lat_g", peak_lat_g)
        .add_f32("peak_brake_g", peak_brake_g)
        .add_value("avg_tyre_temp", floats(avg_tyre_temp))
        .add_value("max_brake_temp", floats(max_brake_temp))
        .add_value("pressure_deviation", opt_f32(pressure_deviation))
        .add_value("suspension_travel_hist", floats(suspension_travel_hist))
        .add_value("avg_wheels_pressure", floats(avg_wheels_pressure))
        .add_value("avg_tyre_temp_i", floats(avg_tyre_temp_i))
        .add_value("avg_tyre_temp_m", floats(avg_tyre_temp_m))
        .add_value("avg_tyre_temp_o", floats(avg_tyre_temp_o))
        .add_value("avg_brake_temp", floats(avg_brake_temp))
        .add_value("avg_ride_height", floats(avg_ride_height))
        .add_value("damper_histograms", std::move(hist))
        .add_f32("throttle_smoothness", throttle_smoothness)
        .add_f32("steering_smoothness", steering_smoothness)
        .add_f32("trail_braking_score", trail_braking_score)
        .add_f32("coasting_percent", coasting_percent)
        .add_f32("pedal_overlap_percent", pedal_overlap_percent)
        .add_f32("full_throttle_percent", full_throttle_percent)
        .add_f32("grip_usage_percent", grip_usage_percent)
        .add("oversteer_count", oversteer_count)
        .add("understeer_count", understeer_count)
        .add("lockup_count", lockup_count)
        .add("scrubbing_incidents", scrubbing_incidents)
        .add_f32("max_steering_over_rotation", max_steering_over_rotation)
        .add_value("radar_stats", radar_stats.to_json())
        .add_value("telemetry_trace", std::move(trace))
        .add_f32("bounds_min_x", bounds_min_x)
        .add_f32("bounds_max_x", bounds_max_x)
        .add_f32("bounds_min_y", bounds_min_y)
        .add_f32("bounds_max_y", bounds_max_y)
        .take();
}

// dump_pretty replaces text that is not valid UTF-8 with U+FFFD, so a car or track name with bad
// bytes is saved altered rather than refused. checked_dump_pretty fails instead.
std::string LapData::to_text() const { return json::dump_pretty(to_json()); }

Result<LapData> LapData::from_json(const json::Value& v) {
    json::Record r(
        v, "struct LapData",
        {"lap_number", "lap_time_ms", "sectors", "valid", "car_model", "track_name",
         "track_length_m", "track_length_measured", "save_date", "from_file", "air_temp",
         "road_temp", "track_grip", "timestamp", "max_speed", "avg_speed", "avg_pressure",
         "min_corner_speed_avg", "fuel_used", "gear_shifts", "peak_lat_g", "peak_brake_g",
         "avg_tyre_temp", "max_brake_temp", "pressure_deviation", "suspension_travel_hist",
         "avg_wheels_pressure", "avg_tyre_temp_i", "avg_tyre_temp_m", "avg_tyre_temp_o",
         "avg_brake_temp", "avg_ride_height", "damper_histograms", "throttle_smoothness",
         "steering_smoothness", "trail_braking_score", "coasting_percent",
         "pedal_overlap_percent", "full_throttle_percent", "grip_usage_percent",
         "oversteer_count", "understeer_count", "lockup_count", "scrubbing_incidents",
         "max_steering_over_rotation", "radar_stats", "telemetry_trace", "bounds_min_x",
         "bounds_max_x", "bounds_min_y", "bounds_max_y"});
    LapData l;
    // Required and optional reads follow the key-list order, so the first error reported follows
    // the field order of the file.
    r.required("lap_number", l.lap_number);
    r.required("lap_time_ms", l.lap_time_ms);
    r.required("sectors", l.sectors);
    r.required("valid", l.valid);
    r.required("car_model", l.car_model);
    r.required("track_name", l.track_name);
    // An optional field whose key is missing keeps the default of a fresh LapData. Files lacking
    // track_length_m, from_file or the per-wheel averages therefore still load.
    r.optional("track_length_m", l.track_length_m);
    r.optional("track_length_measured", l.track_length_measured);
    r.required("save_date", l.save_date);
    r.optional("from_file", l.from_file);
    r.required("air_temp", l.air_temp);
    r.required("road_temp", l.road_temp);
    r.required("track_grip", l.track_grip);
    r.required("timestamp", l.timestamp);
    r.required("max_speed", l.max_speed);
    r.required("avg_speed", l.avg_speed);
    // avg_pressure and pressure_deviation have three states: a missing key keeps the default, null
    // empties the optional, and a number fills it.
    r.optional("avg_pressure", l.avg_pressure);
    r.required("min_corner_speed_avg", l.min_corner_speed_avg);
    r.required("fuel_used", l.fuel_used);
    r.required("gear_shifts", l.gear_shifts);
    r.required("peak_lat_g", l.peak_lat_g);
    r.required("peak_brake_g", l.peak_brake_g);
    r.required("avg_tyre_temp", l.avg_tyre_temp);
    r.required("max_brake_temp", l.max_brake_temp);
    r.optional("pressure_deviation", l.pressure_deviation);
    r.required("suspension_travel_hist", l.suspension_travel_hist);
    r.optional("avg_wheels_pressure", l.avg_wheels_pressure);
    r.optional("avg_tyre_temp_i", l.avg_tyre_temp_i);
    r.optional("avg_tyre_temp_m", l.avg_tyre_temp_m);
    r.optional("avg_tyre_temp_o", l.avg_tyre_temp_o);
    r.optional("avg_brake_temp", l.avg_brake_temp);
    r.optional("avg_ride_height", l.avg_ride_height);
    // A missing damper_histograms keeps the default container. When present, each row must have
    // the exact length that its array type fixes.
    r.optional("damper_histograms", l.damper_histograms);
    r.required("throttle_smoothness", l.throttle_smoothness);
    r.required("steering_smoothness", l.steering_smoothness);
    r.required("trail_braking_score", l.trail_braking_score);
    r.required("coasting_percent", l.coasting_percent);
    r.required("pedal_overlap_percent", l.pedal_overlap_percent);
    r.required("full_throttle_percent", l.full_throttle_percent);
    r.required("grip_usage_percent", l.grip_usage_percent);
    r.required("oversteer_count", l.oversteer_count);
    r.required("understeer_count", l.understeer_count);
    r.required("lockup_count", l.lockup_count);
    r.required("scrubbing_incidents", l.scrubbing_incidents);
    r.required("max_steering_over_rotation", l.max_steering_over_rotation);
    // Nested records decode through their own from_json. A failure inside passes up that record's
    // sentence unchanged, with no path or index attached.
    r.required("radar_stats", l.radar_stats);
    // One bad point fails the whole lap.
    r.required("telemetry_trace", l.telemetry_trace);
    r.required("bounds_min_x", l.bounds_min_x);
    r.required("bounds_max_x", l.bounds_max_x);
    r.required("bounds_min_y", l.bounds_min_y);
    r.required("bounds_max_y", l.bounds_max_y);
    if (auto e = r.finish()) return *e;
    return l;
}

// Takes the same path as Detail::from_text: parse with line and column in its errors, then
// LapData::from_json.
Result<LapData> LapData::from_text(std::string_view text) { return parse_as<LapData>(text); }

}  // namespace ac_core::analyzer
