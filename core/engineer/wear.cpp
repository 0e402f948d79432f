/*
 * Tyre wear and brake wear rules. Each wheel's gate is fed through check_hysteresis, and wheels
 * that are held and still past a limit are split into a critical and a warning group. Each
 * non-empty group yields one Recommendation from analyze_tyre_wear or analyze_brake_wear. Discs
 * are judged apart from pads, through disc_is_thin.
 */
#include <algorithm>
#include <cmath>

#include "core/engineer/rules.hpp"

namespace ac_core::engineer {

namespace {

// Pads below 12 mm give a warning and pads below 8 mm are critical.
constexpr float PAD_WARNING_MM = 12.0f;
constexpr float PAD_CRITICAL_MM = 8.0f;
// Discs below 29 mm count as thin.
constexpr float DISC_THIN_MM = 29.0f;
constexpr float DISC_NAMED_MM = 27.5f;  // the figure the check names

// The smallest value of the group, values that are not numbers left out.
float smallest(const Wheels& w, const std::array<float, 4>& v) {
    // Returns NaN when the group is empty or every value is NaN.
    float out = NAN;
    for (std::size_t i : w)
        if (!std::isnan(v[i]) && (std::isnan(out) || v[i] < out)) out = v[i];
    return out;
}

}  // namespace

// The headline shows the lowest wear percentage in the group. Each value is how far the wheel sits
// below the warning level, so warning 85 and wear 80 gives 5. The lap estimate is the smallest
// laps_left in the group, quoted only when finite and above zero.
void analyze_tyre_wear(const Wheels& group, const Car& car, Language lang,
                       std::uint32_t laps_on_set, const std::array<float, 4>& laps_left,
                       float wear_warning, Severity severity, std::vector<Recommendation>& out) {
    if (group.empty()) return;
    const auto tr = [&](std::string_view k) { return std::string(i18n::translate(k, lang)); };
    const float lowest = smallest(group, car.tyre_wear);
    const std::string phrase = corner_phrase(group.span(), lang);
    const std::string mid = corner_phrase_mid(group.span(), lang);

    Recommendation r = advice(
        tr("Tyres"), tr("Wear"),
        cat({phrase, " ", tr(severity == Severity::Critical ? "WORN OUT" : "high wear"), ": ",
             fixed(lowest, 1), "%"}),
        tr("Box / Careful"), 0.9f, severity);
    const float left = smallest(group, laps_left);
    std::vector<float> values;
    values.reserve(group.size());
    for (std::size_t i : group) values.push_back(wear_warning - car.tyre_wear[i]);
    r.reasons = reasons(
        laps_on_set == 0 ? tr("no complete lap on this set yet")
                         : i18n::tr_fmt("{0} laps on this set", lang,
                                        {std::to_string(laps_on_set)}),
        cat({phrase, " ", fixed(lowest, 1), "% — ",
             wheel_list(group, car.tyre_wear, "%")}),
        std::isfinite(left) && left > 0
            ? i18n::tr_fmt("the life on {0} at the end of the next lap: ~{1} laps left at this rate",
                           lang, {mid, fixed(left, 0)})
            : i18n::tr_fmt("the life on {0} at the end of the next lap", lang, {mid}),
        std::move(values), 1);
    emit(out, std::move(r));
}

// Discs and pads share the wording. Values are thickness minus the warning reference and turn
// negative once below it, so a 10 mm pad gives −2.
void analyze_brake_wear(const Wheels& group, Severity severity, bool discs,
                        const Car& car, Language lang, std::vector<Recommendation>& out) {
    if (group.empty()) return;
    const auto tr = [&](std::string_view k) { return std::string(i18n::translate(k, lang)); };
    const auto& thickness = discs ? car.brake_disc_mm : car.brake_pad_mm;
    const float lowest = smallest(group, thickness);
    const std::string phrase = corner_phrase(group.span(), lang);
    const char* label = discs ? "disc thin"
                        : severity == Severity::Critical ? "PADS DONE"
                                                         : "pads low";
    Recommendation r = advice(tr("Brakes"), tr("Wear"),
                              cat({phrase, " ", tr(label), ": ", fixed(lowest, 1), " mm"}),
                              tr(severity == Severity::Critical ? "Box" : "Plan a stop"), 0.9f,
                              severity);
    const float reference = discs ? DISC_THIN_MM : PAD_WARNING_MM;
    std::vector<float> values;
    values.reserve(group.size());
    for (std::size_t i : group) values.push_back(thickness[i] - reference);
    r.reasons = reasons(
        tr("braking energy is worn off the friction material, and there is a finite amount of it"),
        cat({phrase, " ", fixed(lowest, 1), " mm — ",
             wheel_list(group, thickness, "mm")}),
        i18n::tr_fmt(
            "the same figure on {0} two laps from now: below {1} mm it is a stop rather than a plan",
            lang,
            {corner_phrase_mid(group.span(), lang),
             fixed(discs ? DISC_NAMED_MM : PAD_CRITICAL_MM, 0)}),
        std::move(values), 1);
    emit(out, std::move(r));
}

bool disc_is_thin(const Car& car, Engineer& engineer, std::size_t wheel) {
    const float disc = car.brake_disc_mm[wheel];
    // A thickness of zero or less counts as no disc data and is never thin; the gate is fed either
    // way.
    const bool thin = disc > 0 && disc < DISC_THIN_MM;
    return engineer.check_hysteresis(DISC_KEYS[wheel], thin) && thin;
}

void rule_tyre_wear(Pass& p) {
    const auto& wear = p.car.tyre_wear;
    // No wear capability, or no positive wear figure, means there is no data to judge.
    if (!p.engineer.capabilities.tyre_wear ||
        std::none_of(wear.begin(), wear.end(), [](float v) { return v > 0; }))
        return;
    const float warn = p.alerts().wear_warning;
    // With the critical level above the warning level every listed wheel is critical.
    const float crit = std::min(p.alerts().wear_critical, warn);
    Wheels critical, warning;
    for (std::size_t i = 0; i < 4; ++i) {
        // For example, with warning 90 and critical 80, wear 85 goes to the warning group and 75
        // to the critical one.
        const bool low = wear[i] < warn;
        if (p.engineer.check_hysteresis(WEAR_KEYS[i], low) && low)
            (wear[i] < crit ? critical : warning).add(i);
    }
    const EngineerStats& s = p.engineer.stats;
    analyze_tyre_wear(critical, p.car, p.language, s.laps_on_set, s.laps_left, warn,
                      Severity::Critical, p.out);
    analyze_tyre_wear(warning, p.car, p.language, s.laps_on_set, s.laps_left, warn,
                      Severity::Warning, p.out);
}

void rule_brake_wear(Pass& p) {
    const auto& pads = p.car.brake_pad_mm;
    // Disc checks run only when the pads report data too.
    if (!p.engineer.capabilities.brake_wear ||
        std::none_of(pads.begin(), pads.end(), [](float v) { return v > 0; }))
        return;
    Wheels done, low, thin;
    for (std::size_t i = 0; i < 4; ++i) {
        const bool worn = pads[i] < PAD_WARNING_MM;
        if (p.engineer.check_hysteresis(PAD_KEYS[i], worn) && worn)
            (pads[i] < PAD_CRITICAL_MM ? done : low).add(i);
    }
    for (std::size_t i = 0; i < 4; ++i)
        if (disc_is_thin(p.car, p.engineer, i)) thin.add(i);
    // Advice is emitted in this order: worn-out pads, low pads, thin discs.
    analyze_brake_wear(done, Severity::Critical, false, p.car, p.language, p.out);
    analyze_brake_wear(low, Severity::Warning, false, p.car, p.language, p.out);
    analyze_brake_wear(thin, Severity::Warning, true, p.car, p.language, p.out);
}

}  // namespace ac_core::engineer
