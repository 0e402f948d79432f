// One frame of each live tab on the CPU side, with a full live history (9,000 samples, three
// laps) and a 30-lap session. The time the live state's lock is held is its own counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <vector>

#include "core/games/reading.hpp"
#include "core/lap_data.hpp"
#include "core/recommendation.hpp"
#include "src/screens/common/thin.hpp"
#include "src/screens/common/windows.hpp"
#include "src/screens/dashboard/page.hpp"
#include "src/screens/ffb/ffb_page.hpp"
#include "src/screens/records/records_view.hpp"
#include "src/screens/telemetry/now.hpp"
#include "src/screens/telemetry/over_the_lap.hpp"
#include "src/state/inner.hpp"
#include "src/widgets/headless.hpp"

namespace {

using namespace kerbwright;
using namespace kerbwright::screens;
using ac_core::analyzer::LapData;
using ac_core::analyzer::TelemetryPoint;
using ac_core::games::reading::Reading;
using Clock = std::chrono::steady_clock;

// The live state with its sample, a full history, thirty laps, advice and an outline.
struct Live {
    state::State live;
    Reading sample;
    std::vector<LapData> laps;
    std::vector<ac_core::engineer::Recommendation> advice;
    carmodel::shape::CarShape shape;

    Live() {
        sample.capabilities = {true, true, true, true, true, false, false, true, true, true, true};
        sample.fixed.car_model = "ks_ferrari_488_gt3";
        sample.fixed.track = "spa";
        sample.fixed.max_rpm = 8000;
        sample.car.rpm = 7100;
        sample.car.tyre_core_temp_c = {85, 88, 80, 82};
        sample.car.brake_temp_c = {450, 460, 350, 340};
        // The 9,000 history points are three passes over 3,000 distance steps. time_ms restarts at
        // 0 on each pass and reaches 98,967 ms.
        for (int i = 0; i < 9000; ++i) {
            TelemetryPoint p;
            p.distance = static_cast<float>(i % 3000) / 3000.0f;
            p.time_ms = (i % 3000) * 33;
            p.speed = 180 + 90 * std::sin(p.distance * 12.6f);
            p.gas = 0.5f + 0.5f * std::sin(p.distance * 50);
            p.steer = std::sin(p.distance * 30);
            p.lat_g = std::sin(p.distance * 40);
            live.inner().history.push_back(p);
        }
        for (int i = 0; i < 30; ++i) {
            LapData l;
            l.lap_number = i + 1;
            // Lap times are 137,000 ms plus (i * 7919) mod 3000, a scattered 0 to 2,999. Laps 1,
            // 8, 15, 22 and 29, where i divides by 7, are invalid.
            l.lap_time_ms = 137000 + (i * 7919) % 3000;
            l.valid = i % 7 != 0;
            laps.push_back(l);
        }
        for (int i = 0; i < 12; ++i) {
            ac_core::engineer::Recommendation r;
            r.component = "Tyres";
            r.category = i % 4 == 0 ? "Clipping" : "Pressure";
            r.message = "Front left runs hot";
            r.action = "Lower the front left by 0.4 psi";
            // Severity cycles through the enum's first three values and confidence through 0 to
            // 0.9.
            r.severity = static_cast<ac_core::engineer::Severity>(i % 3);
            r.confidence = 0.1f * static_cast<float>(i % 10);
            advice.push_back(r);
        }
        for (int i = 0; i < 200; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / 200.0f;
            // The outline is a 200-point ellipse with half-axes 1 and 2.2, which matches the 2.0 m
            // width and 4.4 m length set below.
            shape.outline.push_back({std::cos(a), 2.2f * std::sin(a)});
        }
        shape.length_m = 4.4f;
        shape.width_m = 2.0f;
        state::Inner& in = live.inner();
        // The sample, laps, advice and shape are copied into the shared state, with copies also
        // kept as members. The history was pushed straight into inner() above.
        in.reading = sample;
        in.laps = laps;
        in.advice = advice;
        in.car_shape = shape;
        in.steer_sign = 1;
    }
};

// Runs `draw` as one headless frame per iteration, holding the live state's lock around it the
// way a live tab does.
template <class F>
void run(benchmark::State& state, F&& draw) {
    widgets::Headless h;
    Live l;
    double held = 0;
    for (auto _ : state) {
        h.frame([&](widgets::Ui& ui) {
            // The lock is taken inside the frame and the clock starts after it is acquired. So
            // mutex_held_us counts the drawing done while holding the lock, not the wait to get it
            // or the frame's own setup.
            auto lock = l.live.lock();
            auto t0 = Clock::now();
            draw(ui, l.live.inner());
            held += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        });
    }
    // The average microseconds the lock is held per iteration.
    state.counters["mutex_held_us"] = benchmark::Counter(held / static_cast<double>(state.iterations()));
}

void BM_telemetry_now(benchmark::State& state) {
    run(state, [](widgets::Ui& ui, const state::Inner& in) {
        ClassWindows w = resolve_windows(in.reading->fixed.car_model, 70, 105, 800);
        telemetry::now(ui, *in.reading, w);
    });
}
BENCHMARK(BM_telemetry_now)->Unit(benchmark::kMicrosecond);

void BM_telemetry_over_the_lap(benchmark::State& state) {
    // The current lap is thinned inside the lock, so thinning counts toward the held time.
    run(state, [](widgets::Ui& ui, const state::Inner& in) { telemetry::over_the_lap(ui, thin(in.current_lap())); });
}
BENCHMARK(BM_telemetry_over_the_lap)->Unit(benchmark::kMicrosecond);

void BM_dashboard(benchmark::State& state) {
    ac_core::config::AlertsConfig alerts;
    run(state, [&](widgets::Ui& ui, const state::Inner& in) {
        // reading and car_shape are dereferenced directly, which relies on Live having set both.
        dashboard::page(ui, *in.reading, in.advice, &*in.car_shape, in.steer_sign, alerts);
    });
}
BENCHMARK(BM_dashboard)->Unit(benchmark::kMicrosecond);

void BM_ffb(benchmark::State& state) {
    run(state, [](widgets::Ui& ui, const state::Inner& in) {
        // The full 9,000-point history is thinned on every frame while the lock is held.
        auto thinned = thin(in.history);
        ffb::page(ui, *in.reading, in.advice, thinned, in.laps, 0.03f);
    });
}
BENCHMARK(BM_ffb)->Unit(benchmark::kMicrosecond);

void BM_records_here_and_now(benchmark::State& state) {
    // The view is built once, outside run, so only locked() is timed each frame.
    records::RecordsView view("/nonexistent-kerbwright-bench", {});
    run(state, [&](widgets::Ui& ui, const state::Inner& in) { view.locked(ui, &*in.reading, in.laps, nullptr, {}); });
}
BENCHMARK(BM_records_here_and_now)->Unit(benchmark::kMicrosecond);

}  // namespace
