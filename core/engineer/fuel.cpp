/*
 * Produces the strategy and force-feedback advice. The low-fuel alert reads the stats' laps-left
 * estimate, while the finish check projects the fuel for the rest of a session that runs to a
 * finish from the session's lap or time figures. The clipping rule turns the share of clipped
 * frames into a gated warning.
 */
#include <algorithm>
#include <cmath>

#include "core/engineer/rules.hpp"

namespace ac_core::engineer {

namespace {

// The lap time assumed when the session has neither a best lap nor a last lap: two minutes.
constexpr float FALLBACK_LAP_MS = 120000.0f;

bool runs_to_a_finish(games::reading::SessionKind kind) {
    using K = games::reading::SessionKind;
    switch (kind) {
        case K::Race:
        case K::Hotlap:
        case K::TimeAttack:
        case K::Drift:
        case K::Drag:
        case K::HotStint: return true;
        default: return false;
    }
}

// Laps still to start, counting the one being driven in full; 0 when nothing is left.
float laps_to_go(const Session& s) {
    // Lap-limited: total 20, completed 5 and position 0.4 give a rest of 14.6 and a result of 15,
    // with the lap in progress counted in full.
    if (s.total_laps > 0) {
        const float rest = std::max(
            0.0f, static_cast<float>(s.total_laps - s.completed_laps) - s.track_position);
        return rest == 0 ? 0.0f : s.track_position + rest;
    }
    // Timed: divides the time left by the best lap, or else the last lap, or else the fallback;
    // 600000 ms left over a 90000 ms best gives about 6.7 laps.
    const float lap_ms = s.best_lap_ms > 0   ? static_cast<float>(s.best_lap_ms)
                         : s.last_lap_ms > 0 ? static_cast<float>(s.last_lap_ms)
                                             : FALLBACK_LAP_MS;
    return std::max(0.0f, s.session_time_left_ms / lap_ms);
}

}  // namespace

void rule_low_fuel(Pass& p) {
    const float left = p.engineer.stats.fuel_laps_left;
    // A zero or not-a-number estimate fails this test, so no alert fires until an estimate exists.
    if (!(left > 0 && left < p.alerts().fuel_warning_laps)) return;
    emit(p.out, advice(p.tr("Strategy"), p.tr("Fuel"),
                           i18n::tr_fmt("FUEL LOW: {0} laps", p.language,
                                        {fixed(left, 1)}),
                           "BOX BOX BOX", 1.0f, Severity::Critical));
}

void rule_fuel_finish(Pass& p) {
    const Session& s = p.session;
    if (!runs_to_a_finish(s.kind) || !(s.session_time_left_ms > 0 || s.total_laps > 0) ||
        !(s.fuel_per_lap > 0))
        return;
    const float n = laps_to_go(s);
    if (!(n > 0)) return;
    // Partial laps round up before the margin is added: 2.5 L a lap over 6.7 laps with a 1 L
    // margin needs 7 × 2.5 + 1 = 18.5 L, so 16 L in the tank reads "Short 2.5 L".
    const float laps = std::ceil(n);
    const float need = s.fuel_per_lap * laps + p.engineer.settings.fuel_safety_margin;
    const float deficit = p.car.fuel_litres - need;
    if (!(deficit < -1.0f)) return;
    Recommendation r = advice(p.tr("Strategy"), p.tr("Race Finish"),
                              i18n::tr_fmt("Short {0} L", p.language,
                                           {fixed(-deficit, 1)}),
                              p.tr("Save Fuel / Box"), 0.8f, Severity::Warning);
    r.parameters.push_back(Parameter{"Need", p.car.fuel_litres, need, "L"});
    emit(p.out, std::move(r));
}

void rule_ffb_clipping(Pass& p) {
    if (!p.alerts().ffb_advice) return;
    const EngineerStats& s = p.engineer.stats;
    // With no frames yet the share is zero, which avoids dividing by zero; 30 clipped frames out
    // of 400 is 7.5%, which is over the 5% limit.
    const float share = s.total_frames == 0 ? 0.0f
                                            : static_cast<float>(s.ffb_clip_frames) /
                                                  static_cast<float>(s.total_frames);
    const bool moving = p.car.speed_kmh > 10;
    const bool clipping = share > 0.05f;
    // The gate sees clipping and moving as one condition, so slowing to 10 km/h or below ends the
    // streak just as clipping stopping would.
    const bool held = p.engineer.check_hysteresis("ffb_clip", clipping && moving);
    if (!(clipping && moving && held)) return;
    Recommendation r = advice(p.tr("Force Feedback"), "Clipping",
                              i18n::tr_fmt("FFB Clipping: {0}% of time", p.language,
                                           {fixed(share * 100.0f, 1)}),
                              p.tr("Lower FFB Gain"), 1.0f, Severity::Warning);
    r.reasons = reasons(
        p.tr("the signal is hitting its ceiling, and everything above it never reaches the wheel"),
        frames_phrase(s.ffb_clip_frames, s.total_frames, p.language),
        p.tr("the clipping share after lowering the gain — near zero through corners"), {}, 0);
    emit(p.out, std::move(r));
}

}  // namespace ac_core::engineer
