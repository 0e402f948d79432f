#pragma once
// The lap analyser of a telemetry source: turns the samples of each finished lap into a LapData,
// keeps the run's laps, the best lap and the best sector times.
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config.hpp"
#include "core/games/reading.hpp"
#include "core/lap_data.hpp"

namespace ac_core::analyzer {

using games::reading::Car;
using games::reading::Session;

// One finished lap as the live state collected it; `cars` and `sessions` pair index for index.
struct LapSamples {
    std::span<const Car> cars;
    std::span<const Session> sessions;
    std::int32_t lap_time_ms = 0;
    std::array<std::int32_t, 3> sectors{};
    std::int32_t lap_number = 0;
    std::string_view car_model;
    std::string_view track;
};

// The debounce windows: samples in 1/12 s and 1/6 s at the configured sample interval.
struct Windows {
    std::int32_t short_window = 5;
    std::int32_t long_window = 10;
};
Windows windows_for(std::uint64_t update_rate_ms);

// The hot pressure a lap is measured against: the user's own setting, else the car's catalogue
// figure, else the class's.
// Ideal hot pressures of a car from the catalogue, front and rear, psi.
using IdealPressures = std::optional<std::pair<float, float>>;

float pressure_target(const config::AppConfig& settings, const IdealPressures& car,
                      std::string_view car_model);

class TelemetryAnalyzer {
public:
    using Clock = std::chrono::system_clock;

    // Builds the lap, appends it and moves the best lap and sector times on. Never fails.
    // `car` holds the ideal pressures of the catalogue entry whose identifier is the car's.
    const LapData& process_lap(const LapSamples& lap, const config::AppConfig& settings,
                               const IdealPressures& car, Clock::time_point now = Clock::now());

    const std::vector<LapData>& laps() const { return laps_; }
    std::optional<std::size_t> best_lap() const { return best_lap_; }
    const std::array<std::int32_t, 3>& best_sector_ms() const { return best_sector_ms_; }
    float track_length_m() const { return track_length_m_; }
    bool track_length_measured() const { return track_length_measured_; }
    // From every Reading whose track length is above 0.
    void set_track_length(float metres) {
        track_length_m_ = metres;
        track_length_measured_ = false;
    }

private:
    std::vector<LapData> laps_;
    std::optional<std::size_t> best_lap_;
    std::array<std::int32_t, 3> best_sector_ms_{std::numeric_limits<std::int32_t>::max(),
                                                std::numeric_limits<std::int32_t>::max(),
                                                std::numeric_limits<std::int32_t>::max()};
    float track_length_m_ = 0.0f;
    bool track_length_measured_ = false;
};

// The record of one lap; `best_lap_ms` is the best lap known before it, for its consistency.
// One trace point of a sample; a value the game could not give is kept as 0.
TelemetryPoint point_of(const games::reading::Car& car, const games::reading::Session& session);

LapData build_lap(const LapSamples& lap, std::uint64_t update_rate_ms, float pressure_target_psi,
                  std::optional<std::int32_t> best_lap_ms, float track_length_m,
                  bool track_length_measured, TelemetryAnalyzer::Clock::time_point now);

}  // namespace ac_core::analyzer
