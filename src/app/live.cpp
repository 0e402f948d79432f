#include "src/app/live.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

// Stand-in until the telemetry thread's live state joins the program: a state that never
// receives a sample. Only this file knows its layout.
namespace kerbwright::state {
class State {
public:
    std::mutex mutex;
    std::atomic<bool> stop{false};
};
}  // namespace kerbwright::state

namespace kerbwright::app::live {

std::shared_ptr<state::State> start_source(std::string_view, bool, std::function<void()>) {
    return std::make_shared<state::State>();
}

void stop_source(state::State& state) { state.stop = true; }

std::shared_ptr<state::State> idle_state() { return std::make_shared<state::State>(); }

std::optional<float> stall_of(std::optional<Clock::time_point> last_sample_at, std::optional<Clock::duration> frozen_for,
                              Clock::time_point now) {
    std::optional<Clock::duration> longest = frozen_for;
    if (last_sample_at) {
        Clock::duration since = now > *last_sample_at ? now - *last_sample_at : Clock::duration::zero();
        if (since >= std::chrono::seconds(2) && (!longest || since > *longest)) longest = since;
    }
    if (!longest) return std::nullopt;
    return std::chrono::duration<float>(*longest).count();
}

Facts facts(state::State& state, Clock::time_point) {
    std::lock_guard lock(state.mutex);
    return {};
}

bool has_reading(state::State& state) {
    std::lock_guard lock(state.mutex);
    return false;
}

ac_core::lan::Mode lan_mode(state::State& state) {
    std::lock_guard lock(state.mutex);
    return ac_core::lan::Mode::Off;
}

OnAir on_air(state::State& state) {
    std::lock_guard lock(state.mutex);
    return {};
}

std::string driver_name(state::State& state) {
    std::lock_guard lock(state.mutex);
    return {};
}

}  // namespace kerbwright::app::live
