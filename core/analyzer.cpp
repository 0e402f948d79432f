/*
 * Turns one finished lap's paired car and session samples into a LapData and keeps the run's lap
 * history. process_lap updates the best sector times, reads the best lap time so far and calls
 * build_lap. build_lap copies the header fields, runs one sample_pass over every car sample into a
 * Pass of accumulators, lets fill_figures turn those into averages, percentages and counts,
 * derives the radar stats from them, and builds a distance-sorted trace of every fifth sample
 * through point_of. Non-finite readings are skipped by the accumulators and set to 0 in trace
 * points.
 */
#include "core/analyzer.hpp"

#include "core/games/class_figures.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "core/games/car_class.hpp"

namespace ac_core::analyzer {
namespace {

using games::CarClass;

// NaN and both infinities count as not measured.
bool finite(float v) { return std::isfinite(v); }

// A mean that leaves out what the game could not measure.
struct Mean {
    // Summed in double so long laps of small values keep their precision; n counts only the finite
    // values added.
    double sum = 0.0;
    std::uint32_t n = 0;
    void add(float v) {
        if (!finite(v)) return;
        sum += v;
        ++n;
    }
    // With no finite sample the mean is 0, so a channel never measured reads 0 rather than NaN.
    float get() const { return n ? static_cast<float>(sum / n) : 0.0f; }
};

// Every use here starts at 0, so a channel that is never finite or never positive reports 0.
struct Max {
    float value;
    explicit Max(float start) : value(start) {}
    void add(float v) {
        if (finite(v) && v > value) value = v;
    }
};

// A state that follows its condition only after the condition held for `window` samples.
struct Debounce {
    // run counts consecutive samples that disagree with state, and any agreeing sample resets it.
    // events counts only switches to true. Example with window 3: candidates T,T,F,T,T,T switch
    // state on the sixth sample only, because the F resets run; events becomes 1.
    bool state = false;
    std::int32_t run = 0;
    std::int32_t events = 0;
    void step(bool candidate, std::int32_t window) {
        if (candidate == state) {
            run = 0;
            return;
        }
        if (++run >= window) {
            state = candidate;
            run = 0;
            if (state) ++events;
        }
    }
};

// Converts a duration in ms into a sample count at update_rate ms per sample, rounded to nearest;
// a rate of 0 is treated as 1. Example: 83.33 ms at 16 ms gives round(5.21) = 5, and 166.67 ms
// gives 10.
std::int32_t samples_in(float ms, std::uint64_t update_rate) {
    float u = static_cast<float>(std::max<std::uint64_t>(update_rate, 1));
    float n = std::round(ms / u);
    // NaN gives 0 and anything at or past 2^31 saturates to the int32 maximum, so the cast cannot
    // overflow.
    std::int32_t w = std::isnan(n) ? 0 : n >= 2147483648.0f ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(n);
    // Any count below 2, including 0 and negatives, becomes 1, so a debounce always needs at least
    // one disagreeing sample.
    return w < 2 ? 1 : w;
}

// Formats the time in the local time zone with the reentrant localtime_r; the 32-byte buffer is
// sized for the short date and clock patterns passed in.
std::string local_text(std::chrono::system_clock::time_point now, const char* pattern) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, pattern, &local);
    return text;
}


// Everything of the one pass over the samples.
struct Pass {
    // Per-wheel arrays hold four wheels with the front pair at indices 0 and 1 and the rear pair
    // at 2 and 3, as held_events reads them; ride holds the car's two ride heights.
    Mean speed, tyre[4], pressure[4], inner[4], middle[4], outer[4], brake_temp[4], travel[4], ride[2];
    Max max_speed{0.0f}, peak_lat{0.0f}, max_brake[4]{Max(0.0f), Max(0.0f), Max(0.0f), Max(0.0f)};
    Max over_rotation{0.0f};
    // Starts at 0 so only negative longitudinal g, that is deceleration, can lower it.
    float min_lon = 0.0f;
    Mean grip, trail;
    // Summed only over samples above 50 km/h; k50 counts those samples and pressure50_n counts the
    // finite wheel pressures within them, up to four per sample.
    double pressure50 = 0.0, deviation50 = 0.0;
    std::uint32_t pressure50_n = 0, k50 = 0;
    std::int32_t gear_changes = 0, coasting = 0, overlap = 0, full_throttle = 0;
    // Sums of the absolute change from one sample to the next, later divided by the sample count.
    double lon_change = 0.0, steer_change = 0.0;
    Debounce lockup, rear_slide, front_slide, scrub;
    // moving counts per wheel the samples whose suspension velocity exceeds 2 in magnitude; bands
    // splits those same samples into four velocity bands.
    std::uint32_t moving[4]{}, bands[4][4]{};
};

void per_wheel(Pass& p, const Car& c, float target, bool above50, const float prev_travel[4], float dt_s) {
    for (std::size_t w = 0; w < 4; ++w) {
        p.max_brake[w].add(c.brake_temp_c[w]);
        p.brake_temp[w].add(c.brake_temp_c[w]);
        p.pressure[w].add(c.tyre_pressure_psi[w]);
        p.inner[w].add(c.tyre_temp_inner_c[w]);
        p.middle[w].add(c.tyre_temp_middle_c[w]);
        p.outer[w].add(c.tyre_temp_outer_c[w]);
        p.travel[w].add(c.suspension_travel[w]);
        // Mean of the three surface temperatures; when they sum to exactly 0 the core temperature
        // is used instead. A NaN in any surface makes the value NaN, which Mean skips.
        float edges = c.tyre_temp_inner_c[w] + c.tyre_temp_middle_c[w] + c.tyre_temp_outer_c[w];
        p.tyre[w].add(edges == 0.0f ? c.tyre_core_temp_c[w] : edges / 3.0f);
        // The pressure average and its deviation from target use only samples above 50 km/h.
        if (above50 && finite(c.tyre_pressure_psi[w])) {
            p.pressure50 += c.tyre_pressure_psi[w];
            p.deviation50 += std::fabs(c.tyre_pressure_psi[w] - target);
            ++p.pressure50_n;
        }
        // Travel change per second, times 1000. With an update rate of 0, dt_s is 0 and v is
        // infinite or NaN, which the finite check drops. Example: a change of 0.001 over 0.016 s
        // gives 62.5.
        float v = (c.suspension_travel[w] - prev_travel[w]) / dt_s * 1000.0f;
        if (finite(v) && std::fabs(v) > 2.0f) {
            ++p.moving[w];
            // Band 0 is 2 to 30, band 1 above 30, band 2 is -2 to -30, band 3 below -30; the 62.5
            // example lands in band 1.
            std::size_t band = v > 30.0f ? 1 : v > 2.0f ? 0 : v < -30.0f ? 3 : 2;
            ++p.bands[w][band];
        }
    }
    // Ride height is sampled once per car sample, not per wheel.
    p.ride[0].add(c.ride_height_m[0]);
    p.ride[1].add(c.ride_height_m[1]);
}

void held_events(Pass& p, const Car& c, const Windows& win) {
    // A NaN speed also returns here. Below 20 km/h no debouncer is stepped, so its state and run
    // count hold until speed returns.
    if (!(c.speed_kmh > 20.0f)) return;
    bool lock = false;
    // A lockup needs any wheel slipping over 0.2 while the brake is above 0.5.
    for (std::size_t w = 0; w < 4; ++w) lock = lock || (std::fabs(c.wheel_slip[w]) > 0.2f && c.brake > 0.5f);
    bool rear = std::fabs(c.wheel_slip[2]) > 0.3f || std::fabs(c.wheel_slip[3]) > 0.3f;
    bool front = std::fabs(c.wheel_slip[0]) > 0.3f || std::fabs(c.wheel_slip[1]) > 0.3f;
    // Scrub uses the signed front slip and the long window, so it must hold about twice as long as
    // the slides.
    bool scrub = c.speed_kmh > 40.0f && std::fabs(c.steer_angle) > 0.15f &&
                 (c.wheel_slip[0] > 0.15f || c.wheel_slip[1] > 0.15f);
    p.lockup.step(lock, win.short_window);
    p.rear_slide.step(rear, win.short_window);
    p.front_slide.step(front, win.short_window);
    p.scrub.step(scrub, win.long_window);
    // Steering beyond the 0.15 scrub threshold, scaled by 57.2958, the degrees in a radian; it is
    // taken on every scrub candidate, even before the debounce confirms one.
    if (scrub) p.over_rotation.add((std::fabs(c.steer_angle) - 0.15f) * 57.2958f);
}

// Walks the samples once in order, carrying the previous gear, longitudinal g, steer and
// suspension travel from each sample to the next.
Pass sample_pass(std::span<const Car> cars, float target, std::uint64_t update_rate) {
    Pass p;
    const Windows win = windows_for(update_rate);
    const float dt_s = static_cast<float>(update_rate) / 1000.0f;
    float prev_lon = 0.0f, prev_steer = 0.0f;
    // Gear and travel start from the first sample, so it counts no gear change or suspension
    // movement; lon and steer start from 0, so the first sample adds its own absolute values to
    // the change sums.
    std::int32_t prev_gear = cars.empty() ? 0 : cars[0].gear;
    float prev_travel[4];
    for (std::size_t w = 0; w < 4; ++w) prev_travel[w] = cars.empty() ? 0.0f : cars[0].suspension_travel[w];
    for (const Car& c : cars) {
        const float lat = c.acc_g[0], lon = c.acc_g[2];
        p.speed.add(c.speed_kmh);
        p.max_speed.add(c.speed_kmh);
        bool above50 = c.speed_kmh > 50.0f;
        if (above50) ++p.k50;
        // Combined lateral and longitudinal g; only values above 0.5 g feed the grip average.
        float g = std::sqrt(lat * lat + lon * lon);
        if (g > 0.5f && finite(g)) p.grip.add(g);
        if (std::fabs(c.steer_angle) > 0.05f && c.brake > 0.1f) {
            // Scores how well the brake matches the steering headroom: with |steer| capped at 1, s
            // = 1 - |(1 - |steer|) - brake|. Example: steer 0.2 and brake 0.8 give 1; steer 0.2
            // and brake 0.3 give 0.5.
            float s = 1.0f - std::fabs(std::max(0.0f, 1.0f - std::min(std::fabs(c.steer_angle), 1.0f)) - c.brake);
            p.trail.add(std::max(0.0f, s));
        }
        if (c.gear != prev_gear) ++p.gear_changes;
        prev_gear = c.gear;
        // A non-finite lon leaves prev_lon alone, so the next finite value is compared with the
        // last finite one; steer below works the same way.
        if (finite(lon)) p.lon_change += std::fabs(lon - prev_lon), prev_lon = lon;
        if (finite(c.steer_angle)) p.steer_change += std::fabs(c.steer_angle - prev_steer), prev_steer = c.steer_angle;
        p.peak_lat.add(std::fabs(lat));
        if (finite(lon)) p.min_lon = std::min(p.min_lon, lon);
        if (c.speed_kmh > 30.0f && c.throttle < 0.05f && c.brake < 0.05f) ++p.coasting;
        if (c.throttle > 0.1f && c.brake > 0.1f) ++p.overlap;
        if (c.throttle > 0.95f) ++p.full_throttle;
        held_events(p, c, win);
        per_wheel(p, c, target, above50, prev_travel, dt_s);
        // Only finite travel replaces the previous value, so one bad reading does not make two
        // large velocities.
        for (std::size_t w = 0; w < 4; ++w)
            if (finite(c.suspension_travel[w])) prev_travel[w] = c.suspension_travel[w];
    }
    return p;
}

// Copies the first N elements of any indexable source into a float array; the source needs at
// least N elements.
template <std::size_t N>
std::array<float, N> copy(const auto& a) {
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = a[i];
    return out;
}

// Keeps every fifth sample, pairing car i with session i, or with the last session when sessions
// is shorter; with no sessions no trace is built.
void build_trace(LapData& l, const LapSamples& in) {
    constexpr float M = std::numeric_limits<float>::max();
    float min_x = M, max_x = -M, min_y = M, max_y = -M;
    l.telemetry_trace.reserve(in.cars.size() / 5 + 1);
    for (std::size_t i = 0; i < in.cars.size(); i += 5) {
        if (in.sessions.empty()) break;
        const Session& s = in.sessions[std::min(i, in.sessions.size() - 1)];
        TelemetryPoint p = point_of(in.cars[i], s);
        // Points within 0.1 of the origin on both axes stay in the trace but are left out of the
        // bounds.
        if (std::fabs(p.x) > 0.1f || std::fabs(p.y) > 0.1f) {
            if (finite(p.x)) min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
            if (finite(p.y)) min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
        }
        l.telemetry_trace.push_back(std::move(p));
    }
    // An axis that no point reached still holds ±M and reports 0.
    auto bound = [M](float v) { return v == M || v == -M || !finite(v) ? 0.0f : v; };
    l.bounds_min_x = bound(min_x);
    l.bounds_max_x = bound(max_x);
    l.bounds_min_y = bound(min_y);
    l.bounds_max_y = bound(max_y);
    // Sorted by lap distance; the stable sort keeps sample order among equal distances.
    if (l.telemetry_trace.size() >= 2)
        std::stable_sort(l.telemetry_trace.begin(), l.telemetry_trace.end(),
                         [](const TelemetryPoint& a, const TelemetryPoint& b) { return a.distance < b.distance; });
    Mean corner_speed;
    // Averages only the kept trace points, not every sample, that are above 30 km/h with more than
    // 0.5 g lateral.
    for (const auto& p : l.telemetry_trace)
        if (p.speed > 30.0f && std::fabs(p.lat_g) > 0.5f) corner_speed.add(p.speed);
    l.min_corner_speed_avg = corner_speed.get();
}

float clamp100(float v) { return std::min(100.0f, std::max(0.0f, v)); }

// Needs in.cars to be non-empty for front and back; build_lap returns before calling it otherwise.
void fill_figures(LapData& l, const Pass& p, std::size_t n_samples, const LapSamples& in) {
    const float n = static_cast<float>(std::max<std::size_t>(n_samples, 1));
    l.max_speed = p.max_speed.value;
    l.avg_speed = p.speed.get();
    float fuel_first = in.cars.front().fuel_litres, fuel_last = in.cars.back().fuel_litres;
    // A refuel or a non-finite reading gives 0 fuel used.
    float burnt = fuel_first - fuel_last;
    l.fuel_used = finite(burnt) && burnt > 0.0f ? burnt : 0.0f;
    l.gear_shifts = p.gear_changes;
    l.peak_lat_g = p.peak_lat.value;
    l.peak_brake_g = std::fabs(p.min_lon);
    // Example: a mean lon change of 0.4 g per sample gives 100 - 20 = 80; a mean steer change of
    // 0.1 gives 100 - 20 = 80 as well.
    l.throttle_smoothness = clamp100(100.0f - 50.0f * static_cast<float>(p.lon_change / n));
    l.steering_smoothness = clamp100(100.0f - 200.0f * static_cast<float>(p.steer_change / n));
    // With no braking-while-steering sample the score is a neutral 50.
    l.trail_braking_score = p.trail.n ? clamp100(p.trail.get() * 100.0f) : 50.0f;
    l.coasting_percent = 100.0f * static_cast<float>(p.coasting) / n;
    l.pedal_overlap_percent = 100.0f * static_cast<float>(p.overlap) / n;
    l.full_throttle_percent = 100.0f * static_cast<float>(p.full_throttle) / n;
    // Mean combined g times 50, so 1.2 g reads 60 and 2 g or more reads 100.
    l.grip_usage_percent = p.grip.n ? clamp100(p.grip.get() * 0.5f * 100.0f) : 0.0f;
    l.lockup_count = p.lockup.events;
    l.oversteer_count = p.rear_slide.events;
    l.understeer_count = p.front_slide.events;
    l.scrubbing_incidents = p.scrub.events;
    l.max_steering_over_rotation = p.over_rotation.value;
    for (std::size_t w = 0; w < 4; ++w) {
        l.avg_tyre_temp[w] = p.tyre[w].get();
        l.max_brake_temp[w] = p.max_brake[w].value;
        l.suspension_travel_hist[w] = p.travel[w].get();
        l.avg_wheels_pressure[w] = p.pressure[w].get();
        l.avg_tyre_temp_i[w] = p.inner[w].get();
        l.avg_tyre_temp_m[w] = p.middle[w].get();
        l.avg_tyre_temp_o[w] = p.outer[w].get();
        l.avg_brake_temp[w] = p.brake_temp[w].get();
        // Each band is a percentage of that wheel's moving samples; with none, the divisor 1 keeps
        // every band 0.
        float moving = static_cast<float>(p.moving[w] ? p.moving[w] : 1);
        for (std::size_t b = 0; b < 4; ++b) l.damper_histograms[w][b] = static_cast<float>(p.bands[w][b]) * 100.0f / moving;
    }
    l.avg_ride_height = {p.ride[0].get(), p.ride[1].get()};
    // Without any sample above 50 km/h both fields keep LapData's defaults; with such samples but
    // no finite pressure the divisor 1 yields 0.
    if (p.k50 > 0) {
        double count = std::max<double>(p.pressure50_n, 1);
        l.avg_pressure = static_cast<float>(p.pressure50 / count);
        l.pressure_deviation = static_cast<float>(p.deviation50 / count);
    }
}

}  // namespace

// A value the game could not give is kept as 0 in the trace: the lap file writes a non-finite
// number as null, which no reader takes back, and one bad sample must not cost the whole lap.
namespace {

// Sets each listed float of the point and its detail to 0 when it is not finite; time, gear and
// rpm are not in the lists.
void scrub_non_finite(TelemetryPoint& p) {
    auto fix = [](float& v) {
        if (!std::isfinite(v)) v = 0.0f;
    };
    for (float* v : {&p.distance, &p.speed, &p.gas, &p.brake, &p.steer, &p.lat_g, &p.lon_g, &p.slip_avg,
                     &p.x, &p.y})
        fix(*v);
    Detail& d = p.detail;
    for (Wheels* w : {&d.tyre_core_temp_c, &d.tyre_temp_inner_c, &d.tyre_temp_middle_c, &d.tyre_temp_outer_c,
                      &d.tyre_pressure_psi, &d.tyre_wear, &d.brake_temp_c, &d.brake_pad_mm, &d.wheel_load,
                      &d.wheel_slip, &d.suspension_travel, &d.camber_rad})
        for (float& v : *w) fix(v);
    for (float& v : d.ride_height_m) fix(v);
    for (float* v : {&d.vertical_g, &d.clutch, &d.fuel_litres, &d.brake_bias, &d.tc_in_action, &d.abs_in_action,
                     &d.force_feedback, &d.air_temp_c, &d.road_temp_c})
        fix(*v);
}

}  // namespace

// Position and lap timing come from the session, everything else from the car. x and y are
// components 0 and 2 of car_position_m, lat and lon g are components 0 and 2 of acc_g, and
// vertical g is component 1.
TelemetryPoint point_of(const Car& c, const Session& s) {
    TelemetryPoint p;
    p.distance = s.track_position;
    p.time_ms = s.current_lap_ms;
    p.x = s.car_position_m[0];
    p.y = s.car_position_m[2];
    p.speed = c.speed_kmh;
    p.gas = c.throttle;
    p.brake = c.brake;
    p.gear = c.gear;
    p.steer = c.steer_angle;
    p.lat_g = c.acc_g[0];
    p.lon_g = c.acc_g[2];
    p.slip_avg = (c.wheel_slip[0] + c.wheel_slip[1] + c.wheel_slip[2] + c.wheel_slip[3]) * 0.25f;
    p.rpms = c.rpm;
    Detail& d = p.detail;
    d.measured = true;
    d.tyre_core_temp_c = copy<4>(c.tyre_core_temp_c);
    d.tyre_temp_inner_c = copy<4>(c.tyre_temp_inner_c);
    d.tyre_temp_middle_c = copy<4>(c.tyre_temp_middle_c);
    d.tyre_temp_outer_c = copy<4>(c.tyre_temp_outer_c);
    d.tyre_pressure_psi = copy<4>(c.tyre_pressure_psi);
    d.tyre_wear = copy<4>(c.tyre_wear);
    d.brake_temp_c = copy<4>(c.brake_temp_c);
    d.brake_pad_mm = copy<4>(c.brake_pad_mm);
    d.wheel_load = copy<4>(c.wheel_load);
    d.wheel_slip = copy<4>(c.wheel_slip);
    d.suspension_travel = copy<4>(c.suspension_travel);
    d.camber_rad = copy<4>(c.camber_rad);
    d.ride_height_m = copy<2>(c.ride_height_m);
    d.vertical_g = c.acc_g[1];
    d.clutch = c.clutch;
    d.fuel_litres = c.fuel_litres;
    d.brake_bias = c.brake_bias;
    d.tc_in_action = c.tc_in_action;
    d.abs_in_action = c.abs_in_action;
    d.force_feedback = c.force_feedback;
    d.air_temp_c = c.air_temp_c;
    d.road_temp_c = c.road_temp_c;
    // Run last so every copied value leaves finite.
    scrub_non_finite(p);
    return p;
}


Windows windows_for(std::uint64_t update_rate_ms) {
    return {samples_in(83.33333f, update_rate_ms), samples_in(166.66666f, update_rate_ms)};
}

// A setting counts as the user's own when it differs from a default AppConfig by at least 0.01.
// Order: front hot pressure, tyre pressure, the catalogue car's front figure, the class figure,
// and finally the front setting, which here equals its default.
float pressure_target(const config::AppConfig& s, const IdealPressures& car, std::string_view car_model) {
    const config::AppConfig defaults;
    if (std::fabs(s.target_hot_pressure_front - defaults.target_hot_pressure_front) >= 0.01f)
        return s.target_hot_pressure_front;
    if (std::fabs(s.target_tyre_pressure - defaults.target_tyre_pressure) >= 0.01f) return s.target_tyre_pressure;
    if (car) return car->first;
    CarClass cls = CarClass::from_id(car_model);
    if (const auto* f = games::class_figures(cls)) return f->hot_pressure;
    return s.target_hot_pressure_front;
}

LapData build_lap(const LapSamples& in, std::uint64_t update_rate_ms, float target,
                  std::optional<std::int32_t> best_lap_ms, float track_length_m, bool track_length_measured,
                  TelemetryAnalyzer::Clock::time_point now) {
    LapData l;
    l.lap_number = in.lap_number;
    l.lap_time_ms = in.lap_time_ms;
    l.sectors = in.sectors;
    l.car_model = in.car_model;
    l.track_name = in.track;
    l.track_length_m = track_length_m;
    l.track_length_measured = track_length_measured;
    l.save_date = local_text(now, "%Y-%m-%d");
    l.timestamp = local_text(now, "%H:%M:%S");
    // all_of over no sessions is true, so a lap without session samples counts as valid.
    l.valid = std::all_of(in.sessions.begin(), in.sessions.end(), [](const Session& s) { return s.lap_is_valid; });
    l.track_grip = in.sessions.empty() ? 100.0f : in.sessions.front().surface_grip * 100.0f;
    // With no car samples the lap carries only its header fields.
    if (in.cars.empty()) return l;
    l.air_temp = in.cars.front().air_temp_c;
    l.road_temp = in.cars.front().road_temp_c;

    Pass p = sample_pass(in.cars, target, update_rate_ms);
    fill_figures(l, p, in.cars.size(), in);
    l.radar_stats.smoothness = (l.throttle_smoothness + l.steering_smoothness) * 0.5f / 100.0f;
    l.radar_stats.aggression = (l.full_throttle_percent + l.grip_usage_percent) * 0.5f / 100.0f;
    // Example: 30500 ms against a best of 30000 gives 100 - 500 / 50 = 90, so 0.9; a gap of 5000
    // ms or more gives 0, and no best lap gives 1.
    l.radar_stats.consistency =
        best_lap_ms ? clamp100(100.0f - std::fabs(static_cast<float>(l.lap_time_ms) - static_cast<float>(*best_lap_ms)) / 50.0f) / 100.0f
                    : 1.0f;
    // Example: a deviation of 1 psi gives 0.8; with no deviation recorded the score is 0.5.
    l.radar_stats.tyre_mgmt = l.pressure_deviation ? clamp100(100.0f - 20.0f * *l.pressure_deviation) / 100.0f : 0.5f;
    build_trace(l, in);
    return l;
}

const LapData& TelemetryAnalyzer::process_lap(const LapSamples& in, const config::AppConfig& settings,
                                              const IdealPressures& car, Clock::time_point now) {
    // A sector time counts only from 1001 ms up.
    for (std::size_t i = 0; i < 3; ++i)
        if (in.sectors[i] >= 1001 && in.sectors[i] < best_sector_ms_[i]) best_sector_ms_[i] = in.sectors[i];
    std::optional<std::int32_t> best;
    // The best time is read before this lap is appended, so consistency compares only against
    // earlier laps.
    if (best_lap_ && *best_lap_ < laps_.size()) best = laps_[*best_lap_].lap_time_ms;
    laps_.push_back(build_lap(in, settings.update_rate, pressure_target(settings, car, in.car_model), best,
                              track_length_m_, track_length_measured_, now));
    // The reference stays valid only until the next append to laps_, which may reallocate.
    const LapData& lap = laps_.back();
    // A new best must be valid, over 10 s, and faster than the previous best or have none to beat.
    if (lap.valid && lap.lap_time_ms > 10000 && (!best || lap.lap_time_ms < *best)) best_lap_ = laps_.size() - 1;
    return lap;
}

}  // namespace ac_core::analyzer
