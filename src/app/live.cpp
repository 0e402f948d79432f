/*
 * Answers the window's questions about the live state. Each query takes the state's lock and
 * copies the few fields it needs out of the inner record, so no reference into the shared state
 * outlives the locked section. Starting a source hands the repaint callback to the source module,
 * which spawns the source and returns the state it feeds; stopping only asks that state to end.
 * The stall calculation takes its clock value as a parameter and touches no state, so it can be
 * checked with any time.
 */
#include "src/app/live.hpp"

#include "src/source.hpp"
#include "src/state/inner.hpp"

namespace kerbwright::app::live {

std::shared_ptr<state::State> start_source(std::string_view game, bool demo, std::function<void()> repaint) {
    source::Outside outside;
    outside.repaint = std::move(repaint);
    return source::spawn(std::string(game), demo, std::move(outside));
}

void stop_source(state::State& state) { state.end(); }

std::shared_ptr<state::State> idle_state() { return std::make_shared<state::State>(); }

std::optional<float> stall_of(std::optional<Clock::time_point> last_sample_at, std::optional<Clock::duration> frozen_for,
                              Clock::time_point now) {
    std::optional<Clock::duration> longest = frozen_for;
    if (last_sample_at) {
        // The gap is clamped at zero, so a sample stamped after `now` gives no negative stall.
        Clock::duration since = now > *last_sample_at ? now - *last_sample_at : Clock::duration::zero();
        // A gap under 2 s is ignored: a sample 1.5 s ago with frozen_for 3 s gives 3.0, and a
        // sample 5 s ago with frozen_for 3 s gives 5.0.
        if (since >= std::chrono::seconds(2) && (!longest || since > *longest)) longest = since;
    }
    if (!longest) return std::nullopt;
    return std::chrono::duration<float>(*longest).count();
}

Facts facts(state::State& state, Clock::time_point now) {
    // The lock is held until the return, so every copied field comes from one consistent moment of
    // the state.
    auto lock = state.lock();
    const state::Inner& in = state.inner();
    Facts f;
    f.live = in.reading.has_value();
    f.frame_error = in.frame_error;
    if (in.sending) {
        f.sending = in.sending->text;
        f.sending_refused = !in.sending->ok;
    }
    f.stall = stall_of(in.last_sample_at, in.frozen_for, now);
    return f;
}

bool has_reading(state::State& state) {
    auto lock = state.lock();
    return state.inner().reading.has_value();
}

ac_core::lan::Mode lan_mode(state::State& state) {
    auto lock = state.lock();
    return state.inner().lan_wish.mode;
}

OnAir on_air(state::State& state) {
    using widgets::onair::Status;
    auto lock = state.lock();
    const state::Inner& in = state.inner();
    OnAir out;
    if (!in.sending)
        out.status = {Status::Kind::NoAddress, {}};
    else
        out.status = {in.sending->ok ? Status::Kind::Sending : Status::Kind::Stopped, in.sending->text};
    const ac_core::lan::LanWish& w = in.lan_wish;
    out.settings = {w.name, w.share_hz, w.panel, w.only_on_track};
    if (in.reading)
        out.sample = widgets::onair::Outgoing{in.reading->fixed.car_model, in.reading->fixed.track,
                                              in.reading->car.speed_kmh, in.reading->session.completed_laps};
    return out;
}

std::string driver_name(state::State& state) {
    auto lock = state.lock();
    return state.inner().reading ? state.inner().reading->fixed.driver_name : std::string();
}

}  // namespace kerbwright::app::live
