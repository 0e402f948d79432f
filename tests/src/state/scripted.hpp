/*
 * Builds inputs for analysis tests. Drive::sample produces a full reading for a car going once
 * round a circle per lap, with lap count, timing, sector, fuel and motion all derived from the lap
 * number and sample index. setup_in assembles a Setup that sends frames to a broadcaster in a
 * given folder and takes its time from a FakeClock. A test feeds samples in lap and sample order
 * and moves the clock's t by hand between them.
 */
#pragma once
// A scripted drive for the analysis: laps of evenly spaced samples round a circle.
#include <chrono>
#include <cmath>
#include <filesystem>

#include "core/broadcast/shm.hpp"
#include "src/state/analysis.hpp"

namespace kw_test {

using ac_core::games::reading::Reading;

struct Drive {
    int per_lap = 250;
    std::int32_t lap_ms = 90000;
    std::string car = "ks_ferrari_488_gt3";
    std::string track = "monza";
    std::string layout;

    // Sample i of lap n (counted from 0); the first sample of a lap reports the previous one.
    Reading sample(int n, int i) const {
        Reading r;
        // p is the fraction of the lap, from 0 to just under 1. With per_lap 250, sample 125 gives
        // p = 0.5 and current_lap_ms 45000.
        float p = static_cast<float>(i) / static_cast<float>(per_lap);
        r.fixed.car_model = car;
        r.fixed.track = track;
        r.fixed.track_config = layout;
        r.fixed.driver_name = "Tester";
        r.fixed.sector_count = 3;
        r.fixed.max_rpm = 8000;
        r.fixed.track_length_m = 5000;
        r.session.status = ac_core::games::reading::Status::Live;
        r.session.completed_laps = n;
        r.session.track_position = p;
        r.session.current_lap_ms = static_cast<std::int32_t>(p * static_cast<float>(lap_ms));
        // Lap n reports a last lap of lap_ms − 1000·n, e.g. 89000 for n = 1 and 88000 for n = 2.
        // Before any lap is complete it is 0.
        r.session.last_lap_ms = n > 0 ? lap_ms - 1000 * n : 0;  // every lap a second faster
        // Sectors split at thirds of the lap: p 0.3 is sector 0, 0.5 is sector 1 and 0.9 is sector
        // 2.
        r.session.current_sector = p < 1.0f / 3 ? 0 : p < 2.0f / 3 ? 1 : 2;
        r.session.last_sector_ms = 30000;
        float a = 2 * 3.14159265f * p;
        // The car runs a circle of radius 800 in the x–z plane, one full turn per lap.
        r.session.car_position_m = {800 * std::cos(a), 0, 800 * std::sin(a)};
        r.car.speed_kmh = 180 + 40 * std::sin(3 * a);
        r.car.rpm = 6000 + i;
        r.car.gear = 4;
        r.car.throttle = 0.8f;
        r.car.fuel_litres = 60 - n;
        r.car.tyre_wear = {99, 99, 99, 99};
        r.car.acc_g = {1.2f * std::sin(5 * a), 1, 0};
        r.car.suspension_travel = {0.03f, 0.03f, 0.03f, 0.03f};
        r.capabilities.tyre_wear = r.capabilities.sectors = r.capabilities.lap_validity = true;
        return r;
    }
};

// A clock that moves only when told.
struct FakeClock {
    // t starts one hour past the steady_clock epoch and changes only when a test assigns it.
    std::chrono::steady_clock::time_point t = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    std::function<std::chrono::steady_clock::time_point()> fn() {
        // The lambda captures this, so the FakeClock must outlive every Setup whose now came from
        // fn. It reads t on each call, so later changes to t are seen.
        return [this] { return t; };
    }
};

inline kerbwright::state::Setup setup_in(const std::filesystem::path& dir, FakeClock& clock, bool demo = false) {
    kerbwright::state::Setup s;
    s.game = "assetto_corsa";
    s.demo = demo;
    s.app_dir = dir;
    // Frames go to a broadcaster named "frame" inside dir.
    s.broadcaster = ac_core::broadcast::shm::open_broadcaster(dir, "frame");
    s.now = clock.fn();
    return s;
}

}  // namespace kw_test
