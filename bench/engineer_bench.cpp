// One engineer pass per sample as the live state runs it: statistics, rules, steadying.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/alloc_count.hpp"
#include "core/engineer.hpp"
#include "core/steady.hpp"

namespace {

using namespace std::chrono_literals;
namespace eng = ac_core::engineer;
namespace games = ac_core::games;
namespace reading = ac_core::games::reading;

// A practice car with even temperatures, full tread, equal pressures and plenty of fuel. The edge
// temperature, wear, ride height and grip capabilities are set, so the rules that need them have
// data.
games::reading::Reading quiet_car() {
    games::reading::Reading r{};
    auto& c = r.car;
    c.speed_kmh = 150;
    c.throttle = 1.0f;
    c.fuel_litres = 50;
    c.tyre_pressure_psi = {27.5f, 27.5f, 27.5f, 27.5f};
    c.tyre_wear = {100, 100, 100, 100};
    c.tyre_core_temp_c = {85, 85, 85, 85};
    c.tyre_temp_inner_c = {88, 88, 88, 88};
    c.tyre_temp_middle_c = {85, 85, 85, 85};
    c.tyre_temp_outer_c = {82, 82, 82, 82};
    c.brake_temp_c = {400, 400, 400, 400};
    c.suspension_travel = {0.05f, 0.05f, 0.05f, 0.05f};
    c.ride_height_m = {0.05f, 0.08f};
    c.force_feedback = 0.5f;
    r.session.kind = games::reading::SessionKind::Practice;
    r.session.surface_grip = 1.0f;
    r.session.compound = games::reading::Name("Soft");
    r.capabilities.tyre_edge_temps = true;
    r.capabilities.tyre_wear = true;
    r.capabilities.ride_height = true;
    r.capabilities.track_grip = true;
    return r;
}

// Hot pressures, cold rears, worn tread, cooking brakes, a clipping wheel, low fuel, a race
// it cannot finish: seven rules give advice on every sample.
games::reading::Reading troubled_car() {
    games::reading::Reading r = quiet_car();
    auto& c = r.car;
    c.tyre_pressure_psi = {30.0f, 30.0f, 24.0f, 24.0f};
    // Only the left rear (index 2) gets the 60 °C surface temperatures.
    c.tyre_temp_inner_c[2] = c.tyre_temp_middle_c[2] = c.tyre_temp_outer_c[2] = 60;
    c.tyre_wear = {90, 95, 99, 99};
    c.brake_temp_c = {700, 660, 400, 400};
    c.force_feedback = 1.0f;
    c.fuel_litres = 5.0f;
    r.session.kind = games::reading::SessionKind::Race;
    r.session.total_laps = 20;
    // 5 litres at 2.5 per lap covers two of the 20 laps.
    r.session.fuel_per_lap = 2.5f;
    return r;
}

// The engineer's clock returns `now`, which starts one hour after the clock's epoch and advances
// 16 ms per sample, so time-based rules see the same pace on every run.
void engineer_pass(benchmark::State& state, games::reading::Reading reading) {
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    eng::Engineer engineer(ac_core::config::AppConfig{}, [&] { return now; });
    engineer.car_class = ac_core::games::CarClass::Gt3;
    ac_core::steady::Steady steady;
    std::uint64_t accepted = 0;
    std::size_t shown = 0;
    const auto one = [&] {
        // Capabilities are assigned before observe on every sample, as the live state does.
        engineer.capabilities = reading.capabilities;
        engineer.observe(reading);
        auto fresh = engineer.analyze_live(reading.car, reading.session);
        ++accepted;
        now += 16ms;
        // settle is given seconds, taken from the accepted count: sample 1,000 is at 16.0 s.
        auto out = steady.settle(static_cast<float>(accepted) * 16.0f / 1000.0f, std::move(fresh));
        shown = out.size();
        benchmark::DoNotOptimize(out);
    };
    // The thousand warm-up samples cover 16 simulated seconds, so the timed samples measure the
    // steady state, not the first appearance of advice.
    for (int i = 0; i < 1000; ++i) one();  // gates open, advice shown

    // The counter is per thread, so the difference covers every allocation made on this thread
    // during the timed loop, including any made by the benchmark library itself.
    const std::uint64_t before = kw_bench::allocations();
    for (auto _ : state) one();
    const auto samples = static_cast<double>(state.iterations());
    state.counters["allocs_per_sample"] =
        static_cast<double>(kw_bench::allocations() - before) / samples;
    // advice_shown is the size of the last settled list, which shows whether the troubled car
    // really ends up with advice on screen.
    state.counters["advice_shown"] = static_cast<double>(shown);
}

void engineer_pass_quiet(benchmark::State& state) { engineer_pass(state, quiet_car()); }
void engineer_pass_troubled(benchmark::State& state) { engineer_pass(state, troubled_car()); }

}  // namespace

BENCHMARK(engineer_pass_quiet);
BENCHMARK(engineer_pass_troubled);
