/*
 * Advances running tallies from each telemetry sample, and `update` is their only writer. Most
 * counts grow by the sample's weight in 60 Hz ticks, which `tick_step` derives from the configured
 * update rate, so a slower sample rate still counts the same time. Rake and tread spread are slow
 * moving averages. Fuel and tyre-life estimates are recomputed only when the completed-lap count
 * changes. The tick tallies reset together once `ticks` passes `TICK_LIMIT` (600 ticks, ten
 * seconds at 60 Hz), while the fuel, tyre, rake and spread figures carry on.
 */
#include "src/state/counters.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace kerbwright::state {

std::uint32_t Counters::tick_step(std::uint64_t update_rate_ms) {
    // The interval is clamped to 1 ms..1 s, so the weight runs from 1 to 60. For example, 50 ms
    // gives round(0.05 × 60) = 3 ticks, and 5 ms gives round(0.3) = 0, which is raised to 1.
    double seconds = std::clamp(static_cast<double>(update_rate_ms) / 1000.0, 0.001, 1.0);
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::round(seconds * 60.0)));
}

void Counters::update(const ac_core::games::reading::Reading& r, const ac_core::config::AppConfig& settings) {
    const auto& car = r.car;
    const auto& caps = r.capabilities;
    const float speed = car.speed_kmh;
    const std::uint32_t n = tick_step(settings.update_rate);

    ticks += n;
    // Force feedback beyond 0.98 in magnitude counts as clipping, and `clipping()` divides this by
    // `ticks`.
    if (std::fabs(car.force_feedback) > 0.98f) clip_ticks += n;
    // A wheel with travel under 0.005 counts as sitting on its stop.
    for (std::size_t w = 0; w < 4; ++w)
        if (car.suspension_travel[w] < 0.005f) bump_ticks[w] += n;

    if (caps.ride_height) {
        // Second ride height minus the first, converted from metres to millimetres.
        float rake = (car.ride_height_m[1] - car.ride_height_m[0]) * 1000.0f;
        // A zero average counts as unset and takes the first value outright. After that, each
        // sample moves it 2% of the way toward the new value.
        auto blend = [rake](float& b) { b = b == 0.0f ? rake : b * 0.98f + rake * 0.02f; };
        // The bands are exclusive: the slow band is strictly between 50 and 90 km/h, the fast band
        // is above 160, and speeds in between update neither.
        if (speed > 50 && speed < 90) blend(rake_slow_mm);
        if (speed > 160) blend(rake_fast_mm);
    }
    // Spread is sampled only while cornering: above 50 km/h with `acc_g[0]` beyond 0.5 in
    // magnitude.
    if (caps.tyre_edge_temps && speed > 50 && std::fabs(car.acc_g[0]) > 0.5f) {
        bool first = spread_ticks == 0;
        // Saturating add, so the count can never wrap back to zero and make a later sample look
        // like the first and reseed the averages.
        spread_ticks = spread_ticks > std::numeric_limits<std::uint32_t>::max() - n
                           ? std::numeric_limits<std::uint32_t>::max() : spread_ticks + n;
        for (std::size_t w = 0; w < 4; ++w) {
            float x = car.tyre_temp_inner_c[w] - car.tyre_temp_outer_c[w];
            spread[w] = first ? x : spread[w] * 0.98f + x * 0.02f;
        }
    }

    const auto laps = r.session.completed_laps;
    // Runs once per change of the lap count, including the very first sample, when `laps_seen` is
    // still -1.
    if (laps != laps_seen) {
        float used = fuel_at_lap - car.fuel_litres;
        fuel_at_lap = car.fuel_litres;
        // A negative use means fuel was added, so the history is dropped. On the first sample
        // `fuel_at_lap` is 0, so any fuel in the tank clears it too. Zero or non-finite use is
        // ignored, and only the last three laps are kept.
        if (used < 0) fuel_used_per_lap.clear();
        else if (used > 0 && std::isfinite(used)) {
            fuel_used_per_lap.push_back(used);
            if (fuel_used_per_lap.size() > 3) fuel_used_per_lap.erase(fuel_used_per_lap.begin());
        }
        // A stint lap counts only on a real lap change while moving at 10 km/h or more. A reset to
        // zero laps, the first sample, or a slow change restarts the stint from the current wear
        // instead.
        if (laps != 0 && laps_seen != -1 && speed >= 10) {
            if (caps.tyre_wear) {
                stint_laps += 1;
                // The floor is the lower of the two wear alerts, never below 0.
                float floor = std::max(std::min(settings.alerts.wear_critical, settings.alerts.wear_warning), 0.0f);
                for (std::size_t w = 0; w < 4; ++w) {
                    // Example: start wear 100, now 97 after 3 laps gives a rate of 1 per lap; with
                    // a floor of 90, that is (97 − 90) / 1 = 7 laps left. A rate of 0.001 or less
                    // leaves the previous estimate in place.
                    float rate = (wear_at_stint_start[w] - car.tyre_wear[w]) / static_cast<float>(stint_laps);
                    if (rate > 0.001f) tyre_laps_left[w] = std::clamp((car.tyre_wear[w] - floor) / rate, 0.0f, 500.0f);
                }
            }
        } else {
            wear_at_stint_start = car.tyre_wear;
            stint_laps = 0;
        }
        laps_seen = laps;
    }

    if (speed > 30 && car.brake > 0.1f) {
        // Braking above 30 km/h with slip beyond 0.2 on either wheel of a pair counts as a lock-up
        // on that pair.
        if (std::fabs(car.wheel_slip[0]) > 0.2f || std::fabs(car.wheel_slip[1]) > 0.2f) front_lock_ticks += n;
        if (std::fabs(car.wheel_slip[2]) > 0.2f || std::fabs(car.wheel_slip[3]) > 0.2f) rear_lock_ticks += n;
    }
    if (speed > 30 && car.throttle < 0.05f && car.brake < 0.05f) coast_ticks += n;
    if (speed > 40) {
        float front = std::max(car.wheel_slip[0], car.wheel_slip[1]);
        float rear = std::max(car.wheel_slip[2], car.wheel_slip[3]);
        // Understeer means front slip above 0.15 that exceeds the rear by more than 0.05, with
        // steering beyond 0.15. The peak is that excess steering converted from radians to
        // degrees.
        if (front > 0.15f && front > rear + 0.05f && std::fabs(car.steer_angle) > 0.15f) {
            understeer_ticks += n;
            understeer_run += n;
            understeer_peak_deg = std::max(understeer_peak_deg, (std::fabs(car.steer_angle) - 0.15f) * 57.2958f);
        } else if (rear > 0.15f && rear > front + 0.05f) {
            oversteer_ticks += n;
        }
    } else if (understeer_run >= 1 && understeer_run <= 44) {
        understeer_run = 0;
        understeer_peak_deg = 0;
    }

    float per_lap = 0;
    // The game's own per-lap figure wins. Otherwise the mean of up to three recent laps is used:
    // 2.4, 2.6 and 2.5 give 2.5, so 20 L lasts 8 laps. With neither, the laps left read 0.
    if (r.session.fuel_per_lap > 0) per_lap = r.session.fuel_per_lap;
    else if (!fuel_used_per_lap.empty()) {
        float mean = std::accumulate(fuel_used_per_lap.begin(), fuel_used_per_lap.end(), 0.0f) /
                     static_cast<float>(fuel_used_per_lap.size());
        if (mean > 0) per_lap = mean;
    }
    fuel_laps_left = per_lap > 0 ? car.fuel_litres / per_lap : 0.0f;

    // Only the tick-based tallies restart here; fuel, tyre, rake and spread estimates are left
    // alone.
    if (ticks > TICK_LIMIT) {
        ticks = clip_ticks = 0;
        bump_ticks = {};
        front_lock_ticks = rear_lock_ticks = coast_ticks = 0;
        understeer_ticks = oversteer_ticks = understeer_run = 0;
        understeer_peak_deg = 0;
    }
}

}  // namespace kerbwright::state
