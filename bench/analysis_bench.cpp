// One sample through the analysis with a full live history and a 30-lap session behind it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/broadcast/shm.hpp"
#include "src/state/analysis.hpp"

namespace {

namespace fs = std::filesystem;
using ac_core::games::reading::Reading;
using kerbwright::state::Analysis;
using kerbwright::state::Recommendation;
using kerbwright::state::State;

Reading sample(int lap, double p) {
    Reading r;
    r.fixed.car_model = "ks_ferrari_488_gt3";
    r.fixed.track = "monza";
    r.fixed.driver_name = "Bench";
    r.fixed.sector_count = 3;
    r.fixed.max_rpm = 8000;
    r.fixed.track_length_m = 5793;
    r.session.completed_laps = lap;
    r.session.track_position = static_cast<float>(p);
    r.session.current_lap_ms = static_cast<std::int32_t>(p * 105000);
    // Each completed lap gets a slightly different last time, 105,000 ms plus the lap number;
    // before the first lap it is 0.
    r.session.last_lap_ms = lap > 0 ? 105000 + lap : 0;
    r.session.current_sector = p < 1.0 / 3 ? 0 : p < 2.0 / 3 ? 1 : 2;
    r.session.last_sector_ms = 35000;
    r.session.car_position_m = {static_cast<float>(900 * std::cos(6.283 * p)), 0,
                                static_cast<float>(900 * std::sin(6.283 * p))};
    r.car.speed_kmh = 200;
    r.car.rpm = 7000;
    r.car.gear = 5;
    r.car.throttle = 0.9f;
    r.car.fuel_litres = 60;
    r.car.force_feedback = 0.7f;
    r.car.acc_g = {1.1f, 1.0f, 0.1f};
    r.car.suspension_travel = {0.03f, 0.03f, 0.03f, 0.03f};
    r.capabilities.tyre_wear = r.capabilities.sectors = true;
    return r;
}

// Returns the same three tyre findings whatever the sample, so every sample carries three
// recommendations through the analysis.
std::vector<Recommendation> three_findings(const Reading&, const kerbwright::state::EngineerStats&) {
    std::vector<Recommendation> out(3);
    const char* parts[] = {"FL", "FR", "Brakes"};
    for (int i = 0; i < 3; ++i) {
        out[i].category = "Tyres";
        out[i].component = parts[i];
        out[i].message = "Raise the pressure a little on this corner of the car";
        out[i].action = "raise";
    }
    return out;
}

// Warms the analysis with 30 laps of 3,000 samples each. It then times one accept per iteration
// and reports the median and 99th-percentile lock hold taken from last_hold.
void accept_with_full_history(benchmark::State& bench) {
    auto dir = fs::temp_directory_path() / "kw-bench-analysis";
    fs::remove_all(dir);
    fs::create_directories(dir);
    kerbwright::state::Setup setup;
    setup.app_dir = dir;
    setup.demo = true;  // no session files: the per-sample path, not the disk, is measured
    setup.broadcaster = ac_core::broadcast::shm::open_broadcaster(dir, "frame");
    setup.rules = three_findings;
    Analysis analysis(std::move(setup));
    State state;
    const int per_lap = 3000;
    for (int lap = 0; lap < 30; ++lap)
        for (int i = 0; i < per_lap; ++i) analysis.accept(state, sample(lap, static_cast<double>(i) / per_lap));
    {
        auto lock = state.lock();
        // The check runs under the state's lock. If the warm-up left fewer than 9,000 history
        // samples or fewer than 29 laps, the run is marked as failed instead of measuring a
        // shorter history.
        if (state.inner().history.size() != 9000 || state.inner().laps.size() < 29) bench.SkipWithError("setup");
    }
    std::vector<double> holds;
    // Reserved up front so that, for the first million iterations, vector growth does not happen
    // inside the timed loop.
    holds.reserve(1 << 20);
    long i = 0;
    for (auto _ : bench) {
        // Each iteration moves p on lap 30 by 1e-7, so p stays below 1 for fewer than ten million
        // iterations, and no timed sample starts a new lap.
        analysis.accept(state, sample(30, static_cast<double>(i++) * 1e-7));
        holds.push_back(std::chrono::duration<double, std::micro>(analysis.last_hold()).count());
    }
    std::sort(holds.begin(), holds.end());
    // holds is sorted, so index size/2 is the median and size*99/100 the 99th percentile; with 200
    // holds these are entries 100 and 198.
    bench.counters["hold_median_us"] = holds.empty() ? 0 : holds[holds.size() / 2];
    bench.counters["hold_p99_us"] = holds.empty() ? 0 : holds[holds.size() * 99 / 100];
    fs::remove_all(dir);
}
BENCHMARK(accept_with_full_history)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
