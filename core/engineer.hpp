#pragma once
// The live race engineer: every sample updates its statistics (`observe`) and runs its rules
// (`analyze_live`), which return the advice ranked.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config.hpp"
#include "core/games/car_class.hpp"
#include "core/games/catalogue.hpp"
#include "core/games/reading.hpp"
#include "core/recommendation.hpp"
#include "core/steady.hpp"

namespace ac_core::engineer {

using config::AlertsConfig;
using config::AppConfig;
using config::PressureUnit;
using config::TempUnit;
using games::CarClass;
using games::reading::Car;
using games::reading::Reading;
using games::reading::Session;

// The monotonic clock the hysteresis gate reads; tests pass their own.
using MonotonicClock = std::function<Hysteresis::Clock::time_point()>;

// Front and rear ideal hot pressures of the car's catalogue entry, psi.
using IdealPressures = std::pair<float, float>;
using games::assetto_corsa::Adjustables;

// What the rules read, counted in 60 Hz frames or smoothed; wheels ordered FL, FR, RL, RR.
struct EngineerStats {
    std::uint32_t total_frames = 0;
    std::uint32_t ffb_clip_frames = 0;
    std::array<std::uint32_t, 4> bottoming_frames{};
    std::uint32_t front_lock_frames = 0;
    std::uint32_t rear_lock_frames = 0;
    std::uint32_t oversteer_frames = 0;
    std::uint32_t understeer_frames = 0;
    std::uint32_t coast_frames = 0;
    std::uint32_t overdrive_frames = 0;
    float max_excess_deg = 0;
    std::array<float, 4> edge_spread{};
    std::uint32_t camber_frames = 0;
    float rake_low_mm = 0;
    float rake_high_mm = 0;
    std::array<float, 4> wear_reference{100, 100, 100, 100};
    std::uint32_t laps_on_set = 0;
    std::array<float, 4> laps_left{-1, -1, -1, -1};
    float lap_start_fuel = 0;
    std::vector<float> fuel_used;  // the last three laps, newest last
    float fuel_laps_left = 0;
    std::int32_t last_completed_laps = -1;
};

struct Engineer {
    explicit Engineer(AppConfig settings, MonotonicClock clock = Hysteresis::Clock::now);

    AppConfig settings;
    EngineerStats stats;
    Hysteresis hysteresis;
    std::uint32_t window = 600;
    std::optional<IdealPressures> ideal_pressures;
    games::Capabilities capabilities{};
    std::optional<Adjustables> adjustables;
    CarClass car_class = CarClass::Unknown;
    MonotonicClock clock;

    // The statistics step, once per accepted sample before `analyze_live`.
    void observe(const Reading& reading);
    // The rule pass over the same sample's car and session; ranked advice.
    std::vector<Recommendation> analyze_live(const Car& car, const Session& session);
    // The hysteresis gate the rules consult.
    bool check_hysteresis(std::string_view key, bool condition) {
        return hysteresis.check(key, condition, clock());
    }

    // How many 60 Hz frames one sample counts for at the configured rate.
    std::uint32_t frame_weight() const;
};

// "Street", "Wet" or "Racing" from the compound's name.
std::string_view compound_family(std::string_view compound);

}  // namespace ac_core::engineer
