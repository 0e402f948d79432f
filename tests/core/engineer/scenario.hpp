#pragma once
// A car on track for the engineer's tests: a quiet sample that trips no rule, a clock that
// moves 16 ms per sample, and a runner that feeds the engineer sample by sample.
#include <chrono>
#include <functional>
#include <vector>

#include "core/engineer.hpp"

namespace ac_core::engineer::testing {

using namespace std::chrono_literals;

inline games::reading::Reading quiet_reading() {
    games::reading::Reading r{};
    auto& c = r.car;
    c.speed_kmh = 150;
    c.rpm = 7000;
    c.gear = 4;
    c.throttle = 1.0f;
    c.fuel_litres = 50;
    c.tyre_pressure_psi = {27.5f, 27.5f, 27.5f, 27.5f};
    c.tyre_wear = {100, 100, 100, 100};
    c.tyre_core_temp_c = {85, 85, 85, 85};
    c.tyre_temp_inner_c = {88, 88, 88, 88};
    c.tyre_temp_middle_c = {85, 85, 85, 85};
    c.tyre_temp_outer_c = {82, 82, 82, 82};
    c.brake_temp_c = {400, 400, 400, 400};
    c.camber_rad = {-0.05f, 0.05f, -0.03f, 0.03f};
    c.suspension_travel = {0.05f, 0.05f, 0.05f, 0.05f};
    c.ride_height_m = {0.05f, 0.08f};
    c.force_feedback = 0.5f;
    auto& s = r.session;
    s.status = games::reading::Status::Live;
    s.kind = games::reading::SessionKind::Practice;
    s.track_position = 0.3f;
    s.surface_grip = 1.0f;
    s.compound = games::reading::Name("Soft");
    r.fixed.car_model = "ks_test_gt3";
    r.fixed.max_rpm = 8000;
    return r;
}

struct Scenario {
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1h;
    Engineer engineer{AppConfig{}, [this] { return now; }};
    games::reading::Reading reading = quiet_reading();
    int index = 0;  // samples fed so far
    // Changes the sample before it is fed; given the sample's index from 0.
    std::function<void(games::reading::Reading&, int)> script;

    Scenario() { engineer.car_class = CarClass::Gt3; }

    std::vector<Recommendation> sample() {
        if (script) script(reading, index);
        engineer.capabilities = reading.capabilities;
        engineer.observe(reading);
        auto out = engineer.analyze_live(reading.car, reading.session);
        ++index;
        now += 16ms;
        return out;
    }

    std::vector<Recommendation> run(int samples) {
        std::vector<Recommendation> out;
        for (int i = 0; i < samples; ++i) out = sample();
        return out;
    }
};

}  // namespace ac_core::engineer::testing
