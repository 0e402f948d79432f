#pragma once
// The window's one doorway into the live state: starting a telemetry source and the short copies
// the frame, the launcher and the status line take under the state's lock. Screens lock the
// state themselves; everything else the window reads of it comes through here.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/lan.hpp"
#include "src/widgets/onair.hpp"

namespace kerbwright::state {
class State;
}

namespace kerbwright::app::live {

using Clock = std::chrono::steady_clock;

// Starts the telemetry source for a game (the made-up one in demo mode) and returns its fresh
// state; `repaint` may be called from the source's thread.
std::shared_ptr<state::State> start_source(std::string_view game, bool demo, std::function<void()> repaint);
// Tells the source feeding `state` to end; it writes nothing more into it.
void stop_source(state::State& state);
// A state no source feeds (tests, benchmarks).
std::shared_ptr<state::State> idle_state();

// What the status line shows, copied in one locked section.
struct Facts {
    bool live = false;
    std::optional<std::string> frame_error;
    // Absent when not sending; else the address sent to, or why sending was refused.
    std::optional<std::string> sending;
    bool sending_refused = false;
    std::string link_address;
    std::optional<std::string> heard;
    bool silent = false;
    // Seconds the game has published nothing new; absent when it has.
    std::optional<float> stall;
};
Facts facts(state::State& state, Clock::time_point now = Clock::now());

// The stall: the time since the last sample when it is at least 2 s, or the frozen time,
// whichever is larger.
std::optional<float> stall_of(std::optional<Clock::time_point> last_sample_at, std::optional<Clock::duration> frozen_for,
                              Clock::time_point now);

// Whether a sample is present (a session runs).
bool has_reading(state::State& state);
ac_core::lan::Mode lan_mode(state::State& state);
// What the ON AIR panel shows, copied under the lock.
struct OnAir {
    widgets::onair::Status status;
    widgets::onair::Settings settings;
    std::optional<widgets::onair::Outgoing> sample;
};
OnAir on_air(state::State& state);

// Driver's name of the current sample, empty when none.
std::string driver_name(state::State& state);

}  // namespace kerbwright::app::live
