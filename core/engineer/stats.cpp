/*
 * Accumulates per-reading driving statistics for the engineer rules. observe runs once per reading
 * and adds a time weight from frame_weight to the window counters. It smooths rake and tyre edge
 * spreads, calls count_lap_change when the completed-lap count changes, and calls count_handling
 * every time. restart_window zeroes the window counters once total_frames passes window. Fuel
 * history, the wear reference, rakes and edge spreads carry over from one window to the next.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/engineer.hpp"

namespace ac_core::engineer {

namespace {

// Both the rakes and the edge spreads keep 98 % of the old figure per sample.
float smoothed(float old, float value) { return old * 0.98f + value * 0.02f; }

// Runs only when the completed-lap count changes. Fuel use is the drop since the last change, and
// at most three samples are kept, the oldest dropped first. For example, 50 L at the last change
// and 47.5 L now pushes 2.5. A rise in fuel empties the history, and zero or non-finite use is
// ignored.
void count_lap_change(Engineer& e, const Reading& reading) {
    EngineerStats& s = e.stats;
    const auto& car = reading.car;
    const std::int32_t completed = reading.session.completed_laps;

    const float used = s.lap_start_fuel - car.fuel_litres;
    s.lap_start_fuel = car.fuel_litres;
    if (used < 0) {
        s.fuel_used.clear();  // fuel was added in the pits
    } else if (used > 0 && std::isfinite(used)) {
        if (s.fuel_used.size() >= 3) s.fuel_used.erase(s.fuel_used.begin());
        s.fuel_used.push_back(used);
    }

    // A new set starts on the first observation (last_completed_laps still -1), at lap zero, or
    // with the car below 10 km/h. The current wear then becomes the reference and the lap count
    // restarts.
    if (completed == 0 || s.last_completed_laps == -1 || car.speed_kmh < 10) {
        s.wear_reference = car.tyre_wear;  // a fresh set
        s.laps_on_set = 0;
    } else if (reading.capabilities.tyre_wear) {
        s.laps_on_set += 1;
        const float floor = std::max(0.0f, std::min(e.settings.alerts.wear_critical,
                                                     e.settings.alerts.wear_warning));
        for (std::size_t i = 0; i < 4; ++i) {
            const float drop = s.wear_reference[i] - car.tyre_wear[i];
            // Skips wheels with no wear drop, NaN included.
            if (!(drop > 0)) continue;
            // The drop is spread over the laps on the set. For example, reference 100 and 97 after
            // 2 laps gives 1.5 per lap, and with a floor of 80 that is (97 − 80) / 1.5 ≈ 11.3
            // laps. A rate at or below 0.001 leaves the previous estimate in place.
            const float per_lap = drop / static_cast<float>(s.laps_on_set);
            if (per_lap > 0.001f)
                s.laps_left[i] = std::clamp((car.tyre_wear[i] - floor) / per_lap, 0.0f, 500.0f);
        }
    }
    s.last_completed_laps = completed;
}

void count_handling(EngineerStats& s, const Car& car, std::uint32_t w) {
    const float speed = car.speed_kmh;
    const auto& slip = car.wheel_slip;
    if (speed > 30) {
        const bool front_slides = std::abs(slip[0]) > 0.2f || std::abs(slip[1]) > 0.2f;
        const bool rear_slides = std::abs(slip[2]) > 0.2f || std::abs(slip[3]) > 0.2f;
        if (front_slides && car.brake > 0.1f) s.front_lock_frames += w;
        if (rear_slides && car.brake > 0.1f) s.rear_lock_frames += w;
        if (car.throttle < 0.05f && car.brake < 0.05f) s.coast_frames += w;
    }
    if (speed > 40) {
        const float f = std::max(slip[0], slip[1]);
        const float r = std::max(slip[2], slip[3]);
        const float steer = std::abs(car.steer_angle);
        if (f > 0.15f && f > r + 0.05f && steer > 0.15f) {
            s.understeer_frames += w;
            s.overdrive_frames += w;
            s.max_excess_deg = std::max(s.max_excess_deg, (steer - 0.15f) * 57.2958f);
        } else if (r > 0.15f && r > f + 0.05f) {
            s.oversteer_frames += w;
        }
    } else if (s.overdrive_frames >= 1 && s.overdrive_frames <= 44) {
        // A short burst of over-rotation is forgotten in slow corners.
        s.overdrive_frames = 0;
        s.max_excess_deg = 0;
    }
}

// Zeroes only the window counters; rakes, edge spreads, camber_frames, fuel and wear state are
// kept.
void restart_window(EngineerStats& s) {
    s.total_frames = 0;
    s.ffb_clip_frames = 0;
    s.bottoming_frames = {};
    s.front_lock_frames = 0;
    s.rear_lock_frames = 0;
    s.oversteer_frames = 0;
    s.understeer_frames = 0;
    s.coast_frames = 0;
    s.overdrive_frames = 0;
    s.max_excess_deg = 0;
}

}  // namespace

Engineer::Engineer(AppConfig settings_, MonotonicClock clock_)
    : settings(std::move(settings_)),
      clock(clock_ ? std::move(clock_) : MonotonicClock(Hysteresis::Clock::now)) {
    // fuel_used never holds more than three samples, so pushing the next one never reallocates.
    stats.fuel_used.reserve(4);
}

// Converts the update period into 60 Hz frame equivalents: update_rate in ms is clamped to 1 ms–1
// s, multiplied by 60, rounded and kept at least 1. For example, 50 ms gives 3, 16 ms gives 1 and
// anything over 1000 ms gives 60.
std::uint32_t Engineer::frame_weight() const {
    const float seconds =
        std::clamp(static_cast<float>(settings.update_rate) / 1000.0f, 0.001f, 1.0f);
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::round(seconds * 60.0f)));
}

void Engineer::observe(const Reading& reading) {
    EngineerStats& s = stats;
    const auto& car = reading.car;
    const std::uint32_t w = frame_weight();
    const float speed = car.speed_kmh;

    s.total_frames += w;
    if (std::abs(car.force_feedback) > 0.98f) s.ffb_clip_frames += w;

    for (std::size_t i = 0; i < 4; ++i)
        if (car.suspension_travel[i] < 0.005f) s.bottoming_frames[i] += w;

    if (reading.capabilities.ride_height) {
        // Rake in mm from two ride heights in metres. Only readings between 50 and 90 km/h, or
        // above 160 km/h, feed a band.
        const float rake = (car.ride_height_m[1] - car.ride_height_m[0]) * 1000.0f;
        // A figure still at 0 starts from the first rake measured.
        float* band = speed > 50 && speed < 90 ? &s.rake_low_mm
                      : speed > 160            ? &s.rake_high_mm
                                               : nullptr;
        if (band) *band = smoothed(*band == 0 ? rake : *band, rake);
    }

    if (reading.capabilities.tyre_edge_temps && speed > 50 && std::abs(car.acc_g[0]) > 0.5f) {
        // Only cornering counts here: lateral acc_g[0] above 0.5 in magnitude at over 50 km/h. The
        // first such reading seeds each spread directly instead of smoothing from zero.
        const bool first = s.camber_frames == 0;
        // A saturating add, so camber_frames stops at the uint32 maximum instead of wrapping.
        const std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - s.camber_frames;
        s.camber_frames += std::min(w, room);
        for (std::size_t i = 0; i < 4; ++i) {
            const float spread = car.tyre_temp_inner_c[i] - car.tyre_temp_outer_c[i];
            s.edge_spread[i] = first ? spread : smoothed(s.edge_spread[i], spread);
        }
    }

    if (reading.session.completed_laps != s.last_completed_laps) count_lap_change(*this, reading);

    count_handling(s, car, w);

    // The game's own per-lap figure wins; otherwise the mean of the stored laps is used. For
    // example, 2.4, 2.6 and 2.5 give 2.5, and 40 L then means 16 laps. With neither, laps left is
    // 0.
    float per_lap = 0;
    if (reading.session.fuel_per_lap > 0) {
        per_lap = reading.session.fuel_per_lap;
    } else if (!s.fuel_used.empty()) {
        float sum = 0;
        for (float f : s.fuel_used) sum += f;
        per_lap = sum / static_cast<float>(s.fuel_used.size());
    }
    s.fuel_laps_left = per_lap > 0 ? car.fuel_litres / per_lap : 0.0f;

    // Checked after all counting, so the reading that pushes the total past window is counted and
    // then cleared with the rest.
    if (s.total_frames > window) restart_window(s);
}

}  // namespace ac_core::engineer
