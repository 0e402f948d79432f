/*
 * Tyre and camber rules of the engineer. Each rule reads the car from the Pass and feeds a
 * hysteresis gate per wheel. Wheels that stay outside their window are sorted into at most two
 * Wheels groups by direction, and each non-empty group emits one Recommendation. The pressure and
 * temperature rules take their window from the alert settings unless both limits still hold the
 * defaults below; then the axle figures or the car class figures apply. rule_camber uses the
 * smoothed inner-minus-outer edge spreads kept in EngineerStats.
 */
#include <algorithm>
#include <cmath>

#include "core/engineer/classes.hpp"
#include "core/engineer/rules.hpp"

namespace ac_core::engineer {

namespace {

// Default limits, compared with is_default to tell whether the user has set a window of their own.
constexpr float PRESSURE_MIN_DEFAULT = 26.0f;
constexpr float PRESSURE_MAX_DEFAULT = 28.5f;
constexpr float TEMP_MIN_DEFAULT = 70.0f;
constexpr float TEMP_MAX_DEFAULT = 105.0f;
// The inner-minus-outer spread named as the goal in camber advice.
constexpr float CAMBER_TARGET_SPREAD = 8.0f;

// Divides by the group size; every caller passes a non-empty group.
float mean_of(const Wheels& w, const std::array<float, 4>& v) {
    float sum = 0;
    for (std::size_t i : w) sum += v[i];
    return sum / static_cast<float>(w.size());
}

// With edge temperatures, each wheel gets the mean of inner, middle and outer; otherwise its core
// temperature.
std::array<float, 4> wheel_temps(const Car& car, bool edges) {
    std::array<float, 4> t{};
    for (std::size_t i = 0; i < 4; ++i)
        t[i] = edges ? (car.tyre_temp_inner_c[i] + car.tyre_temp_middle_c[i] +
                        car.tyre_temp_outer_c[i]) / 3.0f
                     : car.tyre_core_temp_c[i];
    return t;
}

// Builds one advice for a group that is all cold or all hot; cold is a Warning and overheating is
// Critical. Each value is how far the wheel lies outside the window in degrees. For example, low
// 70 and a reading of 64 gives 6, and high 105 with 110 gives 5.
void temperature_advice(Pass& p, const Wheels& group, bool cold, const std::array<float, 4>& t,
                        float low, float high, std::string_view label) {
    const Language lang = p.language;
    const std::string phrase = corner_phrase(group.span(), lang);
    const std::string mean = temp_text(mean_of(group, t), p.temp_unit);
    const float edge = cold ? low : high;
    std::vector<float> values;
    values.reserve(group.size());
    for (std::size_t i : group) values.push_back(cold ? low - t[i] : t[i] - high);
    Recommendation r = advice(
        p.tr("Tyres"), p.tr(cold ? "Temperature" : "Overheat"),
        cat({phrase, " ", p.tr(cold ? "COLD" : "OVERHEATING"), ": ", mean, " (", label, ")"}),
        p.tr(cold ? "Warm tyres" : "Cool tyres"), 0.95f,
        cold ? Severity::Warning : Severity::Critical);
    r.reasons = reasons(
        p.tr(cold ? "not enough energy is going into the tyre to bring it into its window"
                  : "the tyre is being given more energy than it can shed"),
        cat({phrase, " ", mean, " (", p.tr(cold ? "window from" : "window to"), " ",
             temp_text(edge, p.temp_unit), ")"}),
        i18n::tr_fmt(cold ? "the temperature on {0} after a lap at pace: the window starts at {1}"
                          : "the temperature on {0} a lap after the change: the window ends at {1}",
                     lang, {corner_phrase_mid(group.span(), lang), temp_text(edge, p.temp_unit)}),
        std::move(values), 1);
    emit(p.out, std::move(r));
}

}  // namespace

// Builds one pressure advice for wheels that share a direction. Severity rises to Warning when the
// group's mean is more than 2.5 psi from the mean target. Values are signed psi gaps to the
// target, negative when under, so 25.5 against 27 gives −1.5.
void analyze_tyre_pressure(const Wheels& group, bool below, const std::array<float, 4>& targets,
                           const Car& car, Language lang, std::string_view family,
                           PressureUnit unit, TempUnit, std::vector<Recommendation>& out) {
    if (group.empty()) return;
    const auto tr = [&](std::string_view k) { return std::string(i18n::translate(k, lang)); };
    const float current = mean_of(group, car.tyre_pressure_psi);
    const float target = mean_of(group, targets);
    const std::string phrase = corner_phrase(group.span(), lang);
    const std::string now_text = pressure_text(current, unit);
    const std::string target_text = pressure_text(target, unit);

    Recommendation r = advice(
        i18n::tr_fmt("Tyres ({0})", lang, {std::string(family)}), tr("Pressure"),
        cat({phrase, " ", tr("pressure"), ": ", now_text, " (", tr("target"), " ", target_text,
             ")"}),
        tr(below ? "Inflate" : "Deflate"), 0.9f,
        std::abs(current - target) > 2.5f ? Severity::Warning : Severity::Info);
    std::vector<float> values;
    values.reserve(group.size());
    for (std::size_t i : group) {
        // Parameters carry the unit they name; the readings stay in psi.
        r.parameters.push_back(Parameter{std::string(WHEEL_CODES[i]),
                                         pressure_in(car.tyre_pressure_psi[i], unit),
                                         pressure_in(targets[i], unit),
                                         std::string(pressure_label(unit))});
        values.push_back(car.tyre_pressure_psi[i] - targets[i]);
    }
    r.reasons = reasons(
        tr(below ? "the tyre is not building enough heat to reach the window"
                 : "the tyre is building more pressure than the cold setting allows for"),
        cat({phrase, " ", now_text, " (", tr("target"), " ", target_text, ")"}),
        i18n::tr_fmt("the hot pressure on {0} after two laps at pace: {1} is the target", lang,
                     {corner_phrase_mid(group.span(), lang), target_text}),
        std::move(values), 1);
    emit(out, std::move(r));
}

// The worst spread is the lowest in an even group and the highest in an inner-hot group, with NaN
// spreads skipped. Camber in degrees is sign-flipped on wheels 1 and 3 so left and right read
// alike, then averaged over the group. It is shown only when its magnitude is above 0.05°. The
// evidence weight is camber_frames.
void analyze_camber(const Wheels& group, bool even, const Engineer& engineer,
                    const Car& car, Language lang, float target_spread,
                    std::vector<Recommendation>& out) {
    if (group.empty()) return;
    const auto tr = [&](std::string_view k) { return std::string(i18n::translate(k, lang)); };
    const TempUnit unit = engineer.settings.temp_unit;
    const auto& spread = engineer.stats.edge_spread;

    float worst = NAN;
    float camber = 0;
    std::vector<float> values;
    values.reserve(group.size());
    for (std::size_t i : group) {
        const float s = spread[i];
        if (!std::isnan(s) && (std::isnan(worst) || (even ? s < worst : s > worst))) worst = s;
        const float deg = car.camber_rad[i] * 57.29578f;
        camber += (i == 1 || i == 3) ? -deg : deg;
        values.push_back(s);
    }
    camber /= static_cast<float>(group.size());
    const std::string note =
        std::abs(camber) > 0.05f ? cat({" (", tr("now"), ": ", fixed(camber, 1), "°)"}) : "";

    const std::string phrase = corner_phrase(group.span(), lang);
    const std::string worst_text = temp_diff_text(worst, unit);
    // A negative worst spread in an even group means the outer edge is hotter than the inner.
    const char* label = !even ? "inner edge overheating"
                        : worst < 0 ? "outer edge hotter"
                                    : "heated too evenly";
    Recommendation r = advice(
        tr("Suspension"), tr("Camber"), cat({phrase, " ", tr(label), " (I-O: ", worst_text, ")"}),
        even ? i18n::tr_fmt("More neg. camber{0}. If maxed -> soften ARB", lang, {note})
             : i18n::tr_fmt("Less neg. camber{0}. If maxed -> stiffen ARB", lang, {note}),
        even ? 0.7f : 0.8f, even ? Severity::Info : Severity::Warning);
    r.reasons = reasons(
        tr(even
               ? "the tyre is standing too upright, so the outer shoulder takes the load in a corner"
               : "the tyre is leaning far enough that the inner shoulder carries the corner alone"),
        cat({phrase, " I-O ", worst_text}),
        i18n::tr_fmt("the I/M/O spread on {0} next run out: {1} is the window", lang,
                     {phrase, temp_diff_text(target_spread, unit)}),
        std::move(values), engineer.stats.camber_frames);
    emit(out, std::move(r));
}

void rule_tyre_pressure(Pass& p) {
    const AlertsConfig& a = p.alerts();
    // Moving either limit off its default counts as a window of the user's own; min and max are
    // ordered before use.
    const bool own_window = !(is_default(a.tyre_pressure_min, PRESSURE_MIN_DEFAULT) &&
                              is_default(a.tyre_pressure_max, PRESSURE_MAX_DEFAULT));
    Wheels low_group, high_group;
    for (std::size_t i = 0; i < 4; ++i) {
        // Without such a window, the limits are 1.25 psi either side of the axle figure, so 27
        // gives 25.75 to 28.25.
        const float lo = own_window ? std::min(a.tyre_pressure_min, a.tyre_pressure_max)
                                    : p.axle[i] - 1.25f;
        const float hi = own_window ? std::max(a.tyre_pressure_min, a.tyre_pressure_max)
                                    : p.axle[i] + 1.25f;
        const float pressure = p.car.tyre_pressure_psi[i];
        const bool outside = pressure > hi || pressure < lo;
        // The gate is fed for every wheel on every pass, whatever the speed. The group direction
        // comes from the target, not from which window edge was crossed.
        const bool held = p.engineer.check_hysteresis(PRES_KEYS[i], outside);
        // Slow running still feeds the gate, so a condition counts from its start.
        if (p.car.speed_kmh > 10 && held && outside)
            (p.targets[i] > pressure ? low_group : high_group).add(i);
    }
    analyze_tyre_pressure(low_group, true, p.targets, p.car, p.language, p.family,
                          p.pressure_unit, p.temp_unit, p.out);
    analyze_tyre_pressure(high_group, false, p.targets, p.car, p.language, p.family,
                          p.pressure_unit, p.temp_unit, p.out);
}

void rule_tyre_temperature(Pass& p) {
    const bool edges = p.engineer.capabilities.tyre_edge_temps;
    const std::array<float, 4> t = wheel_temps(p.car, edges);
    // If no wheel reports a temperature above zero, there is no data and the rule stays silent.
    if (std::none_of(t.begin(), t.end(), [](float v) { return v > 0; })) return;

    const AlertsConfig& a = p.alerts();
    float low = std::min(a.tyre_temp_min, a.tyre_temp_max);
    float high = std::max(a.tyre_temp_min, a.tyre_temp_max);
    // Class figures replace the window only while both limits are at their defaults and
    // class_figures knows the class.
    if (is_default(a.tyre_temp_min, TEMP_MIN_DEFAULT) &&
        is_default(a.tyre_temp_max, TEMP_MAX_DEFAULT)) {
        if (const ClassFigures* f = class_figures(p.engineer.car_class)) {
            low = f->tyre_low;
            high = f->tyre_high;
        }
    }
    // A slow corner neither confirms nor forgets a condition.
    if (!(p.car.speed_kmh > 100)) return;
    Wheels cold, hot;
    for (std::size_t i = 0; i < 4; ++i) {
        // A wheel joins a group only while its gate holds and it is still outside the window.
        if (!p.engineer.check_hysteresis(TYRE_TEMP_KEYS[i], t[i] > high || t[i] < low)) continue;
        if (t[i] < low) cold.add(i);
        else if (t[i] > high) hot.add(i);
    }
    // The label tells whether the figure came from the tread edges or the core.
    const std::string label = p.tr(edges ? "tread" : "core");
    if (!cold.empty()) temperature_advice(p, cold, true, t, low, high, label);
    if (!hot.empty()) temperature_advice(p, hot, false, t, low, high, label);
}

void rule_camber(Pass& p) {
    const EngineerStats& s = p.engineer.stats;
    // Needs edge temperatures and at least 60 weighted cornering frames before any spread is
    // judged.
    if (!p.engineer.capabilities.tyre_edge_temps || s.camber_frames < 60) return;
    Wheels even, inner_hot;
    for (std::size_t i = 0; i < 4; ++i) {
        // A spread below 2 degrees is even and one above 15 is inner-hot; spreads in between, or
        // NaN, give no advice.
        if (s.edge_spread[i] < 2.0f) even.add(i);
        else if (s.edge_spread[i] > 15.0f) inner_hot.add(i);
    }
    analyze_camber(inner_hot, false, p.engineer, p.car, p.language, CAMBER_TARGET_SPREAD, p.out);
    analyze_camber(even, true, p.engineer, p.car, p.language, CAMBER_TARGET_SPREAD, p.out);
}

}  // namespace ac_core::engineer
