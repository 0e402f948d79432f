/*
 * Times three things: loading a saved default configuration, loading one whose tyre temperature
 * window is inverted (minimum 120 above maximum 90), and saving the defaults. Each benchmark gets
 * its own temporary program directory from BenchDir. BenchDir creates it with mkdtemp and removes
 * it with its contents when the benchmark returns.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/config.hpp"

namespace {

namespace fs = std::filesystem;

// A program directory under the temporary folder, removed at the end of the run.
struct BenchDir {
    fs::path path;
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "kw-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place; if it fails, path stays empty.
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        // The error_code overload is used so a failed removal does not throw from the destructor.
        fs::remove_all(path, ec);
    }
};

void config_load_unchanged(benchmark::State& state) {
    BenchDir dir;
    if (!ac_core::config::AppConfig::defaults().save(dir.path)) state.SkipWithError("save failed");
    for (auto _ : state) {
        auto c = ac_core::config::AppConfig::load(dir.path);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(config_load_unchanged)->Unit(benchmark::kMicrosecond);

void config_load_repaired(benchmark::State& state) {
    BenchDir dir;
    ac_core::config::AppConfig c;
    c.alerts.tyre_temp_min = 120.0f;
    c.alerts.tyre_temp_max = 90.0f;
    for (auto _ : state) {
        // The inverted file is rewritten with the timer paused before every load, so each timed
        // load starts from the same saved values.
        state.PauseTiming();
        if (!c.save(dir.path)) state.SkipWithError("save failed");
        state.ResumeTiming();
        auto r = ac_core::config::AppConfig::load(dir.path);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(config_load_repaired)->Unit(benchmark::kMicrosecond);

void config_save(benchmark::State& state) {
    BenchDir dir;
    const auto c = ac_core::config::AppConfig::defaults();
    for (auto _ : state) {
        auto st = c.save(dir.path);
        benchmark::DoNotOptimize(st);
    }
}
BENCHMARK(config_save)->Unit(benchmark::kMicrosecond);

}  // namespace
