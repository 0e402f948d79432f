#pragma once
// The telemetry source: one background thread per chosen game that reads the game (or the
// demo) every round, feeds each sample through the analysis and keeps the shared live state.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/games/source.hpp"
#include "src/state/analysis.hpp"
#include "src/state/inner.hpp"

namespace kerbwright::source {

using state::Clock;

// Everything outside the thread, with the real defaults.
struct Outside {
    std::function<std::filesystem::path()> app_dir = [] { return ac_core::config::app_dir(); };
    std::filesystem::path frame_dir = "/dev/shm";
    // Makes the game's source; the default asks the registry over the mirrored pages.
    std::function<ac_core::Result<ac_core::games::SourcePtr>(std::string_view game)> make_source;
    std::function<Clock::time_point()> now = Clock::now;
    // The pause at the end of every round; 16 ms of real sleep by default.
    std::function<void()> pause;
    // Asks the window to draw again.
    std::function<void()> repaint = [] {};
    // The live engineer's rules.
    state::Rules rules;
    // The game's installation and its car catalogue; found through the settings by default.
    std::function<std::optional<std::filesystem::path>(const ac_core::config::AppConfig&)> ac_root;
    // Runs after each round (tests and the soak run stop the thread from here).
    std::function<void(const state::Analysis&)> after_round;
};

// Starts the thread ("telemetry", or "demo" in demo mode) and returns the state it fills.
std::shared_ptr<state::State> spawn(std::string game, bool demo, Outside outside = {});

// A sample is one when it names a car or an engine limit.
bool counts(const ac_core::games::reading::Reading& r);

}  // namespace kerbwright::source
