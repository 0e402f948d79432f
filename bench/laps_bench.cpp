// Lap-end work on one lap of 1,000, 3,000 or 9,000 samples, one benchmark per stage.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/analyzer.hpp"
#include "core/braking.hpp"
#include "core/debrief.hpp"
#include "core/corners.hpp"
#include "core/repeatability.hpp"
#include "core/slips.hpp"

namespace {

using ac_core::analyzer::LapData;
using ac_core::analyzer::TelemetryPoint;

// Each corner covers one twelfth of the lap distance.
constexpr int CORNERS = 12;

// A lap trace of samples / 5 points (the lap builder keeps every fifth sample) round a track of
// twelve corners, with braking before each and the odd slide. `slower` stretches every corner.
std::vector<TelemetryPoint> lap_trace(int samples, float slower) {
    // Points are spread evenly over distance 0 to just under 1. phase counts the corners passed
    // and within is the fraction through the current one: at d = 0.5, phase is 6.0 and within is
    // 0.
    int n = samples / 5;
    std::vector<TelemetryPoint> t;
    t.reserve(static_cast<std::size_t>(n));
    double time = 0.0;
    for (int i = 0; i < n; ++i) {
        float d = static_cast<float>(i) / static_cast<float>(n);
        float phase = d * CORNERS;
        float within = phase - std::floor(phase);
        TelemetryPoint p;
        p.distance = d;
        // Inside each twelfth, braking runs from 0.3 to 0.5 and cornering from 0.4 to 0.7, so they
        // overlap from 0.4 to 0.5. Corner speed is 120 km/h at entry and falls to 90 at 0.55.
        bool in_corner = within > 0.4f && within < 0.7f;
        // Corners alternate direction: even-numbered ones give positive lateral g and odd ones
        // negative.
        float side = static_cast<int>(phase) % 2 ? -1.0f : 1.0f;
        p.lat_g = in_corner ? side * 1.4f : 0.05f;
        p.speed = in_corner ? 90.0f + 200.0f * std::fabs(within - 0.55f) : 220.0f;
        p.brake = within > 0.3f && within < 0.5f ? 0.9f : 0.0f;
        p.lon_g = p.brake > 0 ? -1.3f : 0.3f;
        p.gas = p.brake > 0 ? 0.0f : (in_corner && within < 0.55f ? 0.2f : 1.0f);
        p.detail.measured = true;
        // Corners 0, 3, 6 and 9 have a front slip of 0.5 while within is between 0.45 and 0.5.
        float slip = (static_cast<int>(phase) % 3 == 0 && within > 0.45f && within < 0.5f) ? 0.5f : 0.05f;
        p.detail.wheel_slip = {slip, slip, 0.05f, 0.05f};
        // Each point adds 90 s / n, stretched by 1 + slower inside corners. With slower 0 the lap
        // comes to 90 s. Corners take 30% of the points, so slower = 0.02 adds about 540 ms.
        time += 90000.0 / n * (in_corner ? 1.0 + slower : 1.0);
        p.time_ms = static_cast<std::int32_t>(time);
        t.push_back(p);
    }
    return t;
}

LapData lap_of(int samples, float slower) {
    LapData l;
    l.valid = true;
    l.telemetry_trace = lap_trace(samples, slower);
    // The lap time is the last point's time, so samples must be at least 5 to give a non-empty
    // trace.
    l.lap_time_ms = l.telemetry_trace.back().time_ms;
    return l;
}

// The samples of one lap as the live state hands them over.
struct Samples {
    std::vector<ac_core::games::reading::Car> cars;
    std::vector<ac_core::games::reading::Session> sessions;
};

// Asks lap_trace for n * 5 samples, which it thins to n points, and turns each point into one car
// and session sample. Steering, gear and brake temperature follow the point's lateral g and brake.
Samples samples_of(int n) {
    Samples s;
    auto trace = lap_trace(n * 5, 0.0f);  // one point per sample
    for (int i = 0; i < n; ++i) {
        const auto& p = trace[static_cast<std::size_t>(i)];
        ac_core::games::reading::Car c;
        c.speed_kmh = p.speed;
        c.throttle = p.gas;
        c.brake = p.brake;
        c.gear = p.brake > 0 ? 3 : 5;
        c.steer_angle = p.lat_g * 0.1f;
        c.acc_g = {p.lat_g, 1.0f, p.lon_g};
        c.wheel_slip = p.detail.wheel_slip;
        // Fuel falls 0.0001 L per sample, 0.9 L over 9,000 samples.
        c.fuel_litres = 50.0f - 0.0001f * i;
        for (int w = 0; w < 4; ++w) {
            c.tyre_pressure_psi[w] = 27.0f + 0.1f * w;
            c.tyre_temp_inner_c[w] = 85.0f;
            c.tyre_temp_middle_c[w] = 80.0f;
            c.tyre_temp_outer_c[w] = 75.0f;
            c.brake_temp_c[w] = 300.0f + p.brake * 300.0f;
            c.suspension_travel[w] = 0.01f * std::sin(0.1f * i + w);
        }
        ac_core::games::reading::Session x;
        x.track_position = p.distance;
        x.current_lap_ms = p.time_ms;
        // The position goes once round a 100 m circle per lap, in step with the distance.
        x.car_position_m = {100.0f * std::cos(p.distance * 6.2831853f), 0.0f, 100.0f * std::sin(p.distance * 6.2831853f)};
        x.lap_is_valid = true;
        s.cars.push_back(c);
        s.sessions.push_back(x);
    }
    return s;
}

void processing(benchmark::State& state) {
    auto s = samples_of(static_cast<int>(state.range(0)));
    ac_core::config::AppConfig settings;
    ac_core::analyzer::LapSamples lap{s.cars, s.sessions, 90000, {30000, 30000, 30000}, 1, "ks_test_gt3", "monza"};
    for (auto _ : state) {
        // A fresh analyzer each iteration, so every pass processes the lap from an analyzer with
        // no earlier laps.
        ac_core::analyzer::TelemetryAnalyzer a;
        benchmark::DoNotOptimize(a.process_lap(lap, settings, std::nullopt));
    }
}

void debrief(benchmark::State& state) {
    auto s = samples_of(static_cast<int>(state.range(0)));
    ac_core::config::AppConfig settings;
    settings.language = ac_core::Language::Russian;
    ac_core::analyzer::TelemetryAnalyzer a;
    auto lap = a.process_lap({s.cars, s.sessions, 90000, {}, 1, "bmw_z4_gt3", "monza"}, settings, std::nullopt);
    // These are set after processing, so the debrief has lockups, coasting and a 900 °C front-left
    // brake to report on top of the synthetic lap.
    lap.lockup_count = 4;
    lap.coasting_percent = 20.0f;
    lap.max_brake_temp[0] = 900.0f;
    for (auto _ : state) benchmark::DoNotOptimize(ac_core::debrief::debrief(lap, settings));
}

void detect(benchmark::State& state) {
    auto t = lap_trace(static_cast<int>(state.range(0)), 0.0f);
    for (auto _ : state) benchmark::DoNotOptimize(ac_core::corners::detect(t));
}

void compare(benchmark::State& state) {
    auto lap = lap_trace(static_cast<int>(state.range(0)), 0.02f);
    auto ref = lap_trace(static_cast<int>(state.range(0)), 0.0f);
    // Corners are detected before the loop, so only decompose is timed. The lap is 2% slower in
    // corners than the reference.
    auto lc = ac_core::corners::detect(lap), rc = ac_core::corners::detect(ref);
    for (auto _ : state) benchmark::DoNotOptimize(ac_core::corners::decompose(lap, ref, lc, rc));
}

void slides(benchmark::State& state) {
    auto lap = lap_trace(static_cast<int>(state.range(0)), 0.0f);
    auto corners = ac_core::corners::detect(lap);
    // slips::over takes a set of laps; only one lap is passed here.
    std::vector<std::vector<TelemetryPoint>> laps{lap};
    for (auto _ : state) {
        auto found = ac_core::slips::over(laps, corners);
        benchmark::DoNotOptimize(found.advice());
    }
}

void braking(benchmark::State& state) {
    auto lap = lap_trace(static_cast<int>(state.range(0)), 0.02f);
    auto ref = lap_trace(static_cast<int>(state.range(0)), 0.0f);
    // Decompose runs once before the loop, so only braking::look is timed on its corners.
    auto d = ac_core::corners::decompose(lap, ref, ac_core::corners::detect(lap), ac_core::corners::detect(ref));
    for (auto _ : state) {
        auto report = ac_core::braking::look(d.corners, lap, ref, 5793.0f);
        benchmark::DoNotOptimize(report.advice());
    }
}

void repeatability(benchmark::State& state) {
    std::vector<LapData> laps;
    // Twenty laps, lap i being 0.1% × i slower in corners, up to 1.9% for the last.
    for (int i = 0; i < 20; ++i) laps.push_back(lap_of(static_cast<int>(state.range(0)), 0.001f * i));
    for (auto _ : state) benchmark::DoNotOptimize(ac_core::repeatability::Repeatability::measure(laps));
}

}  // namespace

// Each stage runs at 1,000, 3,000 and 9,000. Stages built on lap_trace keep a fifth of these as
// points, while processing and debrief get that many live samples.
BENCHMARK(processing)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(debrief)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(detect)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(compare)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(slides)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(braking)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(repeatability)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
