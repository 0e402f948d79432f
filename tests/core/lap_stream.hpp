#pragma once
// A scripted stream of samples round a small synthetic track, and the lap turnover that the live
// state does with it, so that tests drive whole laps through the lap builder.
#include <cmath>
#include <functional>
#include <vector>

#include "core/analyzer.hpp"

namespace kw_test {

using ac_core::games::reading::Car;
using ac_core::games::reading::Session;

// The track: 1,000 samples a lap at 16 ms. A right-hander from 0.20 to 0.30 (braking from 0.15),
// a left-hander from 0.60 to 0.70 (braking from 0.55); straights at 200 km/h.
struct TestRing {
    static constexpr int SAMPLES = 1000;
    static constexpr int SAMPLE_MS = 16;

    struct Sample {
        Car car;
        Session session;
    };

    // `tweak` runs on every sample of a lap after the track has shaped it.
    static Sample sample(int lap, int i, const std::function<void(int, int, Sample&)>& tweak = {}) {
        Sample s{};
        float d = static_cast<float>(i) / SAMPLES;
        auto& c = s.car;
        auto& x = s.session;
        x.track_position = d;
        x.current_lap_ms = i * SAMPLE_MS;
        x.last_lap_ms = lap > 1 ? SAMPLES * SAMPLE_MS : 0;
        x.lap_is_valid = true;
        x.surface_grip = 0.98f;
        x.car_position_m = {100.0f * std::cos(d * 6.2831853f), 2.0f, 100.0f * std::sin(d * 6.2831853f)};
        c.speed_kmh = 200.0f;
        c.throttle = 1.0f;
        c.gear = 5;
        c.rpm = 7000;
        c.fuel_litres = 50.0f - 0.001f * static_cast<float>(i);
        c.air_temp_c = 22.0f;
        c.road_temp_c = 30.0f;
        for (int w = 0; w < 4; ++w) {
            c.tyre_pressure_psi[w] = 27.5f;
            c.tyre_temp_inner_c[w] = 85.0f;
            c.tyre_temp_middle_c[w] = 80.0f;
            c.tyre_temp_outer_c[w] = 75.0f;
            c.brake_temp_c[w] = 400.0f;
        }
        c.ride_height_m = {0.05f, 0.07f};
        auto corner = [&](float from, float to, float brake_from, float g) {
            if (d >= brake_from && d < from) {
                c.brake = 0.9f, c.throttle = 0.0f, c.acc_g[2] = -1.4f, c.gear = 3;
                c.speed_kmh = 200.0f - 1000.0f * (d - brake_from);
            }
            if (d >= from && d <= to) {
                c.acc_g[0] = g;
                c.speed_kmh = 100.0f + 400.0f * std::fabs(d - (from + to) / 2);
                c.throttle = d > (from + to) / 2 ? 0.7f : 0.0f;
                c.steer_angle = g > 0 ? 0.1f : -0.1f;
            }
        };
        corner(0.20f, 0.30f, 0.15f, 1.2f);
        corner(0.60f, 0.70f, 0.55f, -1.2f);
        if (tweak) tweak(lap, i, s);
        return s;
    }
};

// The live state's lap turnover: a fall of the lap position by more than half a lap with more
// than 30 samples collected ends the lap; the sample that ended it starts the next.
struct Turnover {
    ac_core::analyzer::TelemetryAnalyzer analyzer;
    ac_core::config::AppConfig settings;
    std::vector<Car> cars;
    std::vector<Session> sessions;
    std::optional<float> last_position;
    std::int32_t laps = 0;

    void accept(const TestRing::Sample& s) {
        if (last_position && *last_position - s.session.track_position > 0.5f && cars.size() > 30) {
            ++laps;
            ac_core::analyzer::LapSamples lap{cars, sessions, s.session.last_lap_ms, {}, laps, "ks_test_gt3", "test_ring"};
            analyzer.process_lap(lap, settings, std::nullopt);
            cars.clear();
            sessions.clear();
        }
        last_position = s.session.track_position;
        cars.push_back(s.car);
        sessions.push_back(s.session);
    }

    void drive(int laps_to_drive, const std::function<void(int, int, TestRing::Sample&)>& tweak = {}) {
        for (int lap = 1; lap <= laps_to_drive; ++lap)
            for (int i = 0; i < TestRing::SAMPLES; ++i) accept(TestRing::sample(lap, i, tweak));
        accept(TestRing::sample(laps_to_drive + 1, 0, tweak));
    }
};

}  // namespace kw_test
