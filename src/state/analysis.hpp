#pragma once
// The telemetry thread's own analysis, never shared: every sample goes through `accept`, which
// keeps the car and track context, runs the engineer, publishes the in-game frame, turns laps
// over and, last, copies what the screens read into the live state in one short locked section.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/analyzer.hpp"
#include "core/broadcast/broadcaster.hpp"
#include "core/config.hpp"
#include "core/games/car_class.hpp"
#include "core/games/catalogue.hpp"
#include "core/records.hpp"
#include "src/sessions.hpp"
#include "core/engineer.hpp"
#include "core/steady.hpp"
#include "src/state/inner.hpp"

namespace kerbwright::state {

using ac_core::games::reading::Car;
using ac_core::games::reading::Session;
using Clock = std::chrono::steady_clock;

using ac_core::engineer::EngineerStats;

// A rule pass standing in for the live engineer's own (tests and the benchmark); without one the
// engineer's rules run.
using Rules = std::function<std::vector<Recommendation>(const Reading&, const EngineerStats&)>;

// The engineer's class of a car: from its catalogue class text first, else its identifier.
ac_core::games::CarClass engineer_class(const ac_core::games::catalogue::CarSpecs* entry, std::string_view car_model);

struct Setup {
    std::string game = "assetto_corsa";
    ac_core::config::AppConfig config;
    bool demo = false;
    std::filesystem::path app_dir;
    std::optional<std::filesystem::path> ac_root;  // the game's installation, when found
    std::vector<ac_core::games::catalogue::CarSpecs> cars;
    ac_core::broadcast::Broadcaster broadcaster;
    Rules rules;
    std::function<Clock::time_point()> now = Clock::now;
    std::function<std::chrono::system_clock::time_point()> wall_now = std::chrono::system_clock::now;
};

class Analysis {
public:
    explicit Analysis(Setup setup);

    void accept(State& state, const Reading& r);

    // Set false for good once a watched session's sample is accepted.
    bool live;

    // Read by tests and the benchmark.
    const ac_core::analyzer::TelemetryAnalyzer& analyzer() const { return analyzer_; }
    const sessions::Store& store() const { return store_; }
    const EngineerStats& counters() const { return engineer_.stats; }
    const ac_core::engineer::Engineer& engineer() const { return engineer_; }
    const std::optional<std::string>& frame_error() const { return frame_error_; }
    const std::vector<Recommendation>& lap_advice() const { return lap_advice_; }
    std::int32_t laps_turned() const { return laps_turned_; }
    std::uint64_t sessions_started() const { return sessions_started_; }
    // How long the last sample held the live state's mutex.
    Clock::duration last_hold() const { return last_hold_; }
    // Forget every held recommendation (the thread's round found no sample).
    void forget_advice() { steady_.clear(); }

private:
    void context(State& state, const Reading& r);
    void track_changed(State& state, const Reading& r);
    void car_changed(State& state, const Reading& r);
    void new_session_if_moved(const Reading& r);
    void sectors(const Reading& r);
    void turn_over(const Reading& r);
    void records_for(const Reading& r, const LapData& lap);
    void lap_analyses();
    void locked_section(State& state, const Reading& r, std::vector<Recommendation> settled, bool lap_ended);
    const ac_core::games::catalogue::CarSpecs* car_entry(std::string_view id) const;

    Setup setup_;
    ac_core::config::AppConfig& config_;
    ac_core::analyzer::TelemetryAnalyzer analyzer_;
    ac_core::records::RecordManager records_;
    sessions::Store store_;
    ac_core::engineer::Engineer engineer_;
    ac_core::steady::Steady steady_;
    std::optional<std::string> frame_error_;
    std::uint64_t samples_ = 0;

    std::string track_name_, car_name_;
    std::optional<std::pair<std::string, std::string>> followup_key_;
    std::filesystem::path followup_dir_;
    std::optional<std::tuple<std::string, std::string, std::string>> session_key_;
    std::uint64_t sessions_started_ = 0;
    bool session_moved_ = false;

    std::vector<Car> lap_cars_;
    std::vector<Session> lap_sessions_;
    float last_position_ = 0;
    std::int32_t laps_turned_ = 0;
    std::array<std::int32_t, 3> sector_ms_{};
    std::int32_t sector_seen_ = 0;
    std::int32_t sector_count_ = 3;
    std::vector<Recommendation> lap_advice_;
    std::vector<ac_core::corners::Corner> lap_corners_;
    std::optional<ac_core::repeatability::Repeatability> repeatability_;
    std::vector<std::pair<float, float>> driven_line_;
    bool laps_changed_ = true;

    // The road as this thread last handed it over, settled outside the lock.
    roadside::Road road_;
    Ring<roadside::Vec2> positions_{HISTORY};

    Clock::duration last_hold_{};
    std::optional<Clock::time_point> still_since_;
    std::tuple<std::int32_t, float, float, std::int32_t> still_values_{};
};

}  // namespace kerbwright::state
