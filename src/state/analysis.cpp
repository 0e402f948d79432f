/*
 * Runs each sample through the Analysis pipeline. accept detects a new session, refreshes the
 * context, runs the engineer or the injected rules, settles the list, publishes the broadcast
 * frame, tracks sectors, detects a lap end and buffers the sample, then calls locked_section.
 * locked_section does the heavier work, such as orienting the road and building the follow-up
 * record, before taking the state's lock, and inside it mainly copies into the state's inner data
 * while timing how long the lock is held.
 */
#include "src/state/analysis.hpp"

#include <algorithm>
#include <cmath>

#include "core/followup.hpp"
#include "src/state/frame_fill.hpp"

namespace kerbwright::state {

// Members start in declaration order, so setup_ is moved in before config_ and the members after
// it read from it.
Analysis::Analysis(Setup setup)
    : live(!setup.demo),
      setup_(std::move(setup)),
      config_(setup_.config),
      records_(setup_.app_dir),
      engineer_(setup_.config),
      store_(!setup_.demo, sessions::root(setup_.app_dir)),
      frame_error_(setup_.broadcaster.problem),
      followup_dir_(ac_core::followup::store::folder(setup_.app_dir)) {
    // Reserves room for 8192 samples of one lap's buffers.
    lap_cars_.reserve(8192);
    lap_sessions_.reserve(8192);
}

// A change of car, track or layout within one source is a new session: its laps are never
// compared with, or stored beside, those of the previous one.
void Analysis::new_session_if_moved(const Reading& r) {
    std::tuple key{r.fixed.car_model, r.fixed.track, r.fixed.track_config};
    // The first sample only records the key; later a changed key resets everything tied to the
    // session.
    if (!session_key_) {
        session_key_ = std::move(key);
        return;
    }
    if (*session_key_ == key) return;
    session_key_ = std::move(key);
    analyzer_ = {};
    // The store is rebuilt with the same enabled flag.
    store_ = sessions::Store(store_.enabled, sessions::root(setup_.app_dir));
    lap_cars_.clear();
    lap_sessions_.clear();
    // Starting from the current position keeps the move itself from looking like a lap end.
    last_position_ = r.session.track_position;
    laps_turned_ = 0;
    sector_ms_ = {};
    sector_seen_ = r.session.current_sector;
    lap_advice_.clear();
    lap_corners_.clear();
    repeatability_.reset();
    driven_line_.clear();
    // These two flags make the next locked section clear the shown laps and driven line.
    laps_changed_ = true;
    session_moved_ = true;
    ++sessions_started_;
}

void Analysis::sectors(const Reading& r) {
    const auto& se = r.session;
    // A sector count outside 1..3 keeps the previous count.
    if (r.fixed.sector_count >= 1 && r.fixed.sector_count <= 3) sector_count_ = r.fixed.sector_count;
    // On a sector change the last sector time is stored under the sector just left, except the
    // final one: with three sectors, leaving 0 or 1 stores a time and leaving 2 does not.
    if (se.current_sector != sector_seen_) {
        if (sector_seen_ >= 0 && sector_seen_ <= 2 && sector_seen_ != sector_count_ - 1)
            sector_ms_[static_cast<std::size_t>(sector_seen_)] = se.last_sector_ms;
        sector_seen_ = se.current_sector;
    }
}

void Analysis::accept(State& state, const Reading& r) {
    if (state.ended()) return;
    new_session_if_moved(r);
    context(state, r);
    if (r.fixed.track_length_m > 0) analyzer_.set_track_length(r.fixed.track_length_m);
    engineer_.observe(r);
    auto list = setup_.rules ? setup_.rules(r, engineer_.stats) : engineer_.analyze_live(r.car, r.session);

    ++samples_;
    // Seconds are estimated from the sample count, with update_rate floored at 1: 500 samples at
    // 16 give 8.0.
    float clock = static_cast<float>(samples_) * static_cast<float>(std::max<std::uint64_t>(config_.update_rate, 1)) /
                  1000.0f;
    auto settled = steady_.settle(clock, std::move(list));

    // The frame is published only when the broadcaster opened without a problem.
    if (!frame_error_) setup_.broadcaster.publish(setup_.now(), fill_frame(r, settled, config_, engineer_.ideal_pressures));

    sectors(r);
    // A drop of more than half the lap (0.98 to 0.02) with over 30 buffered samples is a lap end.
    bool lap_ended = last_position_ > r.session.track_position + 0.5f && lap_cars_.size() > 30;
    // turn_over runs before this sample is buffered, so the sample opens the new lap.
    if (lap_ended) turn_over(r);
    last_position_ = r.session.track_position;
    lap_cars_.push_back(r.car);
    lap_sessions_.push_back(r.session);

    locked_section(state, r, std::move(settled), lap_ended);
}

void Analysis::locked_section(State& state, const Reading& r, std::vector<Recommendation> settled, bool lap_ended) {
    const auto& car = r.car;
    const auto& se = r.session;
    const auto now = setup_.now();

    // Built before the lock, so the section itself only moves and copies small things.
    TelemetryPoint point = ac_core::analyzer::point_of(car, se);

    // The road is settled on this thread's own copy; only the settled side is handed over.
    positions_.push_back({point.x, point.y});
    bool side_settled = false;
    // Orientation is tried only while a road is loaded and its side is still undecided (0).
    if (!road_.empty() && road_.side == 0) {
        auto n = positions_.size();
        // Every 512 positions, every eighth one is used: at 1024 positions that is 128 points.
        if (n >= 512 && n % 512 == 0) {
            std::vector<roadside::Vec2> thinned;
            thinned.reserve(n / 8 + 1);
            for (std::size_t i = 0; i < n; i += 8) thinned.push_back(positions_[i]);
            road_.orient(thinned);
        }
        if (lap_ended && !driven_line_.empty()) {
            std::vector<roadside::Vec2> line;
            line.reserve(driven_line_.size());
            for (auto [x, z] : driven_line_) line.push_back({x, z});
            road_.orient(line);
        }
        side_settled = road_.side != 0;
    }

    auto values = std::tuple{se.current_lap_ms, se.car_position_m[0], se.car_position_m[2], car.rpm};
    // still_since_ restarts whenever lap time, x, z or rpm changes; two unchanged seconds set
    // frozen_for below.
    if (!still_since_ || values != still_values_) {
        still_since_ = now;
        still_values_ = values;
    }

    // Follow-up memory: only for this copy's own driving, and only when a lap has just ended.
    std::optional<ac_core::followup::Remembered> memory;
    // The record is built outside the lock and only written inside it.
    if (live && lap_ended && followup_key_ && !store_.started.empty()) {
        std::vector<std::int32_t> times;
        for (const auto& l : analyzer_.laps()) times.push_back(l.lap_time_ms);
        memory = ac_core::followup::store::session_record(store_.started, followup_key_->first,
                                                          followup_key_->second, times, settled, lap_advice_);
    }

    std::vector<LapData> new_laps;
    std::optional<Reading> sample = r;

    auto lock = state.lock();
    const auto held_from = Clock::now();
    // Declared after the lock, so it is destroyed first and stores the hold time on every exit,
    // the early return included.
    struct Hold {
        Clock::duration& out;
        Clock::time_point from;
        ~Hold() { out = Clock::now() - from; }
    } hold{last_hold_, held_from};
    auto& in = state.inner();
    if (state.ended()) return;
    in.history.push_back(std::move(point));
    if (memory) (void)ac_core::followup::store::write(followup_dir_, *memory);
    if (in.game != setup_.game) in.game = setup_.game;
    in.advice = std::move(settled);
    const auto& st = engineer_.stats;
    // With no frames yet the clipping share is 0 rather than a division by zero.
    in.ffb_clipping = st.total_frames == 0 ? 0.0f
                                           : static_cast<float>(st.ffb_clip_frames) / static_cast<float>(st.total_frames);
    in.ideal_pressures = engineer_.ideal_pressures;
    in.session_laps = store_.dir ? std::optional(store_.laps) : std::nullopt;
    if (laps_changed_) {
        // The lap list only grows within a session, so only the new laps are copied.
        const auto& laps = analyzer_.laps();
        // After a clear only laps past those shown are cloned: 3 shown and 5 analysed copies laps
        // 3 and 4.
        if (session_moved_ || in.laps.size() > laps.size()) in.laps.clear();
        for (std::size_t i = in.laps.size(); i < laps.size(); ++i) in.laps.push_back(laps[i].clone());
        in.repeatability = repeatability_;
        in.corners = lap_corners_;
        if (session_moved_) in.driven_line.clear();
        laps_changed_ = false;
        session_moved_ = false;
    }
    // The side is handed over only when the shown road has as many points as this thread's copy.
    if (side_settled && in.road.side == 0 && in.road.points.size() == road_.points.size()) in.road.side = road_.side;
    if (!driven_line_.empty() && driven_line_.size() != in.driven_line.size()) in.driven_line = driven_line_;
    in.frame_error = frame_error_;
    in.frames_sent = 0;
    in.sending.reset();
    auto still = now - *still_since_;
    in.frozen_for = still >= std::chrono::seconds(2) ? std::optional(still) : std::nullopt;
    // Evidence adds the steer angle times the difference between the mean of travels 0 and 2 and
    // of travels 1 and 3; the sign is fixed once its size reaches 0.2 and then no longer changes.
    if (in.steer_sign == 0 && std::fabs(car.steer_angle) >= 0.15f) {
        const auto& t = car.suspension_travel;
        in.steer_sign_evidence += car.steer_angle * ((t[0] + t[2]) / 2 - (t[1] + t[3]) / 2);
        if (std::fabs(in.steer_sign_evidence) >= 0.2f) in.steer_sign = in.steer_sign_evidence > 0 ? 1.0f : -1.0f;
    }
    in.last_sample_at = now;
    in.reading = std::move(sample);
}

}  // namespace kerbwright::state
