// Lap-end work on one lap of 1,000, 3,000 or 9,000 samples, one benchmark per stage.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/braking.hpp"
#include "core/corners.hpp"
#include "core/repeatability.hpp"
#include "core/slips.hpp"

namespace {

using ac_core::analyzer::LapData;
using ac_core::analyzer::TelemetryPoint;

constexpr int CORNERS = 12;

// A lap trace of samples / 5 points (the lap builder keeps every fifth sample) round a track of
// twelve corners, with braking before each and the odd slide. `slower` stretches every corner.
std::vector<TelemetryPoint> lap_trace(int samples, float slower) {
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
        bool in_corner = within > 0.4f && within < 0.7f;
        float side = static_cast<int>(phase) % 2 ? -1.0f : 1.0f;
        p.lat_g = in_corner ? side * 1.4f : 0.05f;
        p.speed = in_corner ? 90.0f + 200.0f * std::fabs(within - 0.55f) : 220.0f;
        p.brake = within > 0.3f && within < 0.5f ? 0.9f : 0.0f;
        p.lon_g = p.brake > 0 ? -1.3f : 0.3f;
        p.gas = p.brake > 0 ? 0.0f : (in_corner && within < 0.55f ? 0.2f : 1.0f);
        p.detail.measured = true;
        float slip = (static_cast<int>(phase) % 3 == 0 && within > 0.45f && within < 0.5f) ? 0.5f : 0.05f;
        p.detail.wheel_slip = {slip, slip, 0.05f, 0.05f};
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
    l.lap_time_ms = l.telemetry_trace.back().time_ms;
    return l;
}

void detect(benchmark::State& state) {
    auto t = lap_trace(static_cast<int>(state.range(0)), 0.0f);
    for (auto _ : state) benchmark::DoNotOptimize(ac_core::corners::detect(t));
}

void compare(benchmark::State& state) {
    auto lap = lap_trace(static_cast<int>(state.range(0)), 0.02f);
    auto ref = lap_trace(static_cast<int>(state.range(0)), 0.0f);
    auto lc = ac_core::corners::detect(lap), rc = ac_core::corners::detect(ref);
    for (auto _ : state) benchmark::DoNotOptimize(ac_core::corners::decompose(lap, ref, lc, rc));
}

void slides(benchmark::State& state) {
    auto lap = lap_trace(static_cast<int>(state.range(0)), 0.0f);
    auto corners = ac_core::corners::detect(lap);
    std::vector<std::vector<TelemetryPoint>> laps{lap};
    for (auto _ : state) {
        auto found = ac_core::slips::over(laps, corners);
        benchmark::DoNotOptimize(found.advice());
    }
}

void braking(benchmark::State& state) {
    auto lap = lap_trace(static_cast<int>(state.range(0)), 0.02f);
    auto ref = lap_trace(static_cast<int>(state.range(0)), 0.0f);
    auto d = ac_core::corners::decompose(lap, ref, ac_core::corners::detect(lap), ac_core::corners::detect(ref));
    for (auto _ : state) {
        auto report = ac_core::braking::look(d.corners, lap, ref, 5793.0f);
        benchmark::DoNotOptimize(report.advice());
    }
}

void repeatability(benchmark::State& state) {
    std::vector<LapData> laps;
    for (int i = 0; i < 20; ++i) laps.push_back(lap_of(static_cast<int>(state.range(0)), 0.001f * i));
    for (auto _ : state) benchmark::DoNotOptimize(ac_core::repeatability::Repeatability::measure(laps));
}

}  // namespace

BENCHMARK(detect)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(compare)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(slides)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(braking)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(repeatability)->Arg(1000)->Arg(3000)->Arg(9000)->Unit(benchmark::kMicrosecond);
