/*
 * Turns the brake readings and the lock counters into brake advice for the live pass.
 * rule_brake_temperature compares each wheel's temperature with a per-axle ceiling and reports the
 * wheels that are over it now and past the hysteresis gate. rule_lockups reads the accumulated
 * front and rear lock frame counts and points the bias away from the axle that locks more than
 * twice as often as the other.
 */
#include <algorithm>
#include <cmath>

#include "core/engineer/classes.hpp"
#include "core/engineer/rules.hpp"

namespace ac_core::engineer {

namespace {

// An alert ceiling within 0.01 of this value counts as unset, and the car class's per-axle figures
// replace it whenever the class has any.
constexpr float BRAKE_CEILING_DEFAULT = 800.0f;

// One direction's texts for the lock advice, all passed through translation; what_it_did takes
// this axle's count as {0} and the other axle's as {1}.
struct LockAdvice {
    const char* message;
    const char* action;
    const char* why;
    const char* what_it_did;
    const char* check;
    float confidence;
    Severity severity;
};

constexpr LockAdvice FRONT_LOCK{
    "FRONT Locking detected{0}", "Move Bias REARWARDS",
    "too much of the braking is landing on the front axle",
    "{0} frames of front lock against {1} at the rear",
    "front lockups next run out, after moving the bias back", 0.85f, Severity::Warning};
constexpr LockAdvice REAR_LOCK{
    "REAR Locking (Danger!){0}", "Move Bias FORWARDS",
    "too much of the braking is landing on the rear axle",
    "{0} frames of rear lock against {1} at the front",
    "rear lockups next run out, after moving the bias forward", 0.95f, Severity::Critical};

}  // namespace

void rule_brake_temperature(Pass& p) {
    const float setting = p.alerts().brake_temp_max;
    const ClassFigures* f =
        is_default(setting, BRAKE_CEILING_DEFAULT) ? class_figures(p.engineer.car_class) : nullptr;
    const auto& temp = p.car.brake_temp_c;
    std::array<float, 4> ceiling{};
    Wheels hot;
    float shown = NAN;
    for (std::size_t i = 0; i < 4; ++i) {
        ceiling[i] = f ? (i < 2 ? f->brake_front : f->brake_rear) : setting;
        const bool over = temp[i] > ceiling[i];
        // shown ends as the lowest ceiling among the over-limit wheels, and every value below is
        // measured from it: with ceilings of 700 front and 600 rear, FL at 720 and RL at 650 give
        // 120 and 50.
        if (over && (std::isnan(shown) || ceiling[i] < shown)) shown = ceiling[i];
        // The gate is consulted for every wheel on every pass, so a wheel that cools is reported
        // false and its streak can end; a wheel joins only when it is over now and its streak is
        // established.
        if (p.engineer.check_hysteresis(BRAKE_TEMP_KEYS[i], over) && over) hot.add(i);
    }
    if (hot.empty()) return;

    float peak = temp[hot.index[0]];
    for (std::size_t i : hot) peak = std::max(peak, temp[i]);
    const Language lang = p.language;
    const std::string phrase = corner_phrase(hot.span(), lang);
    const std::string peak_text = temp_text(peak, p.temp_unit);
    const std::string ceiling_text = temp_text(shown, p.temp_unit);
    std::vector<float> values;
    values.reserve(hot.size());
    for (std::size_t i : hot) values.push_back(temp[i] - shown);

    Recommendation r = advice(p.tr("Brakes"), p.tr("Overheat"),
                              cat({phrase, " ", p.tr("brakes cooking"), ": ", peak_text}),
                              p.tr("Move bias / Cool down"), 1.0f, Severity::Critical);
    r.reasons = reasons(
        p.tr("more energy is going into the brakes than they can shed"),
        cat({phrase, " ", peak_text, " (", p.tr("ceiling"), " ", ceiling_text, ")"}),
        i18n::tr_fmt("the peak on {0} through the next lap: {1} is the ceiling", lang,
                     {corner_phrase_mid(hot.span(), lang), ceiling_text}),
        std::move(values), 1);
    emit(p.out, std::move(r));
}

void rule_lockups(Pass& p) {
    const std::uint32_t front = p.engineer.stats.front_lock_frames;
    const std::uint32_t rear = p.engineer.stats.rear_lock_frames;
    // The counts are widened to 64 bits so the sum and the doubling cannot wrap. For example, 30
    // front against 10 rear points the bias rearwards, while 15 against 10 passes the 20-frame
    // floor but gives nothing.
    if (std::uint64_t{front} + rear <= 20) return;
    const bool front_heavy = std::uint64_t{front} > 2 * std::uint64_t{rear};
    const bool rear_heavy = !front_heavy && std::uint64_t{rear} > 2 * std::uint64_t{front};
    if (!front_heavy && !rear_heavy) return;

    const LockAdvice& a = front_heavy ? FRONT_LOCK : REAR_LOCK;
    const std::uint32_t mine = front_heavy ? front : rear;
    const std::uint32_t other = front_heavy ? rear : front;
    const Language lang = p.language;
    Recommendation r = advice(p.tr("Brakes"), p.tr("Bias"), i18n::tr_fmt(a.message, lang, {""}),
                              p.tr(a.action), a.confidence, a.severity);
    r.reasons = reasons(
        p.tr(a.why),
        i18n::tr_fmt(a.what_it_did, lang, {std::to_string(mine), std::to_string(other)}),
        p.tr(a.check), {}, 0);
    emit(p.out, std::move(r));
}

}  // namespace ac_core::engineer
