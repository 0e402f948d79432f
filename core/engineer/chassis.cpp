/*
 * Reads the engineer's accumulated chassis and driving counters and emits advice on bottoming,
 * rake loss at speed, coasting, balance and over-rotation. rule_balance chooses between the
 * balance advice and the over-rotation check, and the balance advice's direction depends on what
 * the car can adjust. Every rule except balance passes through a named hysteresis key.
 * over_rotation is the only rule here that writes to the stats, and it clears its own counters
 * after it reports.
 */
#include <algorithm>
#include <cmath>

#include "core/engineer/rules.hpp"

namespace ac_core::engineer {

namespace {

struct BalanceActions {
    const char* oversteer;
    const char* understeer;
};

constexpr BalanceActions WING{"More Rear Wing", "More Front Wing / Softer Front"};
constexpr BalanceActions SPRINGS{"Softer Rear Springs or ARB", "Softer Front Springs or ARB"};
constexpr BalanceActions TYRES{"Lower Rear Pressures or More Rear Camber",
                               "Lower Front Pressures or More Front Camber"};

// What the car can change decides which way the balance advice points.
const BalanceActions& balance_actions(const Engineer& e) {
    // With no adjustables known, the class decides: Road and Vintage cars get spring advice and
    // every other class gets wing advice. Otherwise the first match wins, in the order wing, then
    // bars or springs, then tyres.
    if (!e.adjustables) {
        const bool soft_class = e.car_class == CarClass::Road || e.car_class == CarClass::Vintage;
        return soft_class ? SPRINGS : WING;
    }
    if (e.adjustables->wing) return WING;
    if (e.adjustables->anti_roll_bars || e.adjustables->springs) return SPRINGS;
    return TYRES;
}

void balance_advice(Pass& p, std::uint32_t big, std::uint32_t small, bool oversteer) {
    const EngineerStats& s = p.engineer.stats;
    const BalanceActions& actions = balance_actions(p.engineer);
    // Runs from 0.5 when the counts are equal to 0.85 when the smaller one is zero: 60 against 20
    // gives 40/60 × 0.35 + 0.5 ≈ 0.73. The caller only passes a big count above 30, so big is
    // never zero.
    const float confidence =
        static_cast<float>(big - small) / static_cast<float>(big) * 0.35f + 0.5f;
    Recommendation r = advice(
        p.tr("Balance"), oversteer ? "Oversteer" : "Understeer",
        p.tr(oversteer ? "High Speed Oversteer" : "High Speed Understeer"),
        p.tr(oversteer ? actions.oversteer : actions.understeer), confidence, Severity::Warning);
    r.reasons = reasons(
        p.tr(oversteer ? "the rear axle runs out of grip before the front at speed"
                       : "the front axle runs out of grip before the rear at speed"),
        frames_phrase(big, s.total_frames, p.language),
        p.tr(oversteer ? "the oversteer count next run out, after the change"
                       : "the understeer count next run out, after the change"),
        {}, 0);
    emit(p.out, std::move(r));
}

void over_rotation(Pass& p) {
    EngineerStats& s = p.engineer.stats;
    const bool building = s.overdrive_frames > 45;
    if (!(p.engineer.check_hysteresis("scrubbing", building) && building)) return;
    const Language lang = p.language;
    const std::string excess = fixed(s.max_excess_deg, 0);
    Recommendation r = advice(
        p.tr("Driving"), p.tr("Overdriving"),
        i18n::tr_fmt("Steering over-rotated by {0}°! Tyres sliding.", lang, {excess}),
        i18n::tr_fmt("Reduce steering angle by {0}°", lang, {excess}), 0.95f, Severity::Warning);
    r.reasons = reasons(
        p.tr("more steering angle than the corner will take, so the tyres scrub"),
        i18n::tr_fmt("{0}, worst excess {1}°", lang,
                     {frames_phrase(s.overdrive_frames, s.total_frames, lang), excess}),
        p.tr("the over-rotation count through the same corners next lap"), {}, 0);
    emit(p.out, std::move(r));
    // Once per build-up: the next pass reports false to the gate.
    s.overdrive_frames = 0;
    s.max_excess_deg = 0;
}

}  // namespace

void rule_bottoming(Pass& p) {
    const EngineerStats& s = p.engineer.stats;
    Wheels group;
    for (std::size_t i = 0; i < 4; ++i)
        if (s.bottoming_frames[i] > 30) group.add(i);
    if (!(p.engineer.check_hysteresis("bottoming", !group.empty()) && !group.empty())) return;

    const Language lang = p.language;
    std::uint32_t most = 0;
    std::vector<float> values;
    values.reserve(group.size());
    for (std::size_t i : group) {
        most = std::max(most, s.bottoming_frames[i]);
        // Each value is the wheel's excess over the 30-frame threshold, and the text quotes the
        // worst count: FL at 50 and RR at 40 give 20 and 10, quoted as 50.
        values.push_back(static_cast<float>(s.bottoming_frames[i]) - 30.0f);
    }
    Recommendation r = advice(p.tr("Suspension"), p.tr("Bottoming"), p.tr("Chassis bottoming out!"),
                              p.tr("Increase ride height or stiffness"), 0.95f, Severity::Critical);
    r.reasons = reasons(
        p.tr("the suspension is running out of travel over kerbs and compressions"),
        cat({corner_phrase(group.span(), lang), ": ", frames_phrase(most, s.total_frames, lang)}),
        i18n::tr_fmt("the bottoming count on {0} over the same lap, once it is raised", lang,
                     {corner_phrase_mid(group.span(), lang)}),
        std::move(values), 1);
    emit(p.out, std::move(r));
}

void rule_rake(Pass& p) {
    const EngineerStats& s = p.engineer.stats;
    // A figure that is not a number counts as differing from 0.
    if (!p.engineer.capabilities.ride_height || !(p.car.speed_kmh > 150) ||
        s.rake_high_mm == 0 || s.rake_low_mm == 0)
        return;
    // Low-speed minus high-speed ride height: 60 mm slow and 45 mm fast give 15, which is past the
    // 10 mm limit and shown as -15.0mm.
    const float d = s.rake_low_mm - s.rake_high_mm;
    // The early returns above never reach the gate, so a streak begun at speed is not told false
    // while the car stays at or below 150 km/h.
    if (!(p.engineer.check_hysteresis("aero_rake", d > 10) && d > 10)) return;
    const Language lang = p.language;
    const std::string drop = fixed(d, 1);
    Recommendation r = advice(
        p.tr("Aerodynamics"), "Rake Loss",
        i18n::tr_fmt("Rear dropping too much at high speed (-{0}mm)", lang, {drop}),
        p.tr("Stiffen Rear Springs or add Packers"), 0.85f, Severity::Warning);
    r.reasons = reasons(p.tr("downforce is squatting the rear, and the rake goes with it"),
                        i18n::tr_fmt("-{0} mm between low and high speed", lang, {drop}),
                        p.tr("the rake difference at the same speed next run out"), {}, 0);
    emit(p.out, std::move(r));
}

void rule_coasting(Pass& p) {
    const EngineerStats& s = p.engineer.stats;
    const bool coasting = s.coast_frames > 60;
    if (!(p.engineer.check_hysteresis("coast", coasting) && coasting)) return;
    Recommendation r = advice(p.tr("Driving"), p.tr("Time Loss"), p.tr("Excessive Coasting"),
                              p.tr("Keep throttle or brake"), 0.7f, Severity::Info);
    r.reasons = reasons(p.tr("the car is rolling unloaded where it should be braking or driving"),
                        frames_phrase(s.coast_frames, s.total_frames, p.language),
                        p.tr("the share of the next lap spent on neither pedal"), {}, 0);
    emit(p.out, std::move(r));
}

void rule_balance(Pass& p) {
    const EngineerStats& s = p.engineer.stats;
    // On a tie the flag is false, so understeer is reported at confidence 0.5. Over-rotation is
    // checked only on passes where neither count passes 30, and its gate gets no call on the other
    // passes.
    const std::uint32_t big = std::max(s.oversteer_frames, s.understeer_frames);
    const std::uint32_t small = std::min(s.oversteer_frames, s.understeer_frames);
    if (big > 30) balance_advice(p, big, small, s.oversteer_frames > s.understeer_frames);
    else over_rotation(p);
}

}  // namespace ac_core::engineer
