/*
 * Runs one live pass. analyze_live resolves each axle's hot-pressure target, adds a grip
 * allowance, and hands a Pass to every rule family in a fixed order before ranking what they
 * appended. The rest are the text helpers the rules share: compound family, rounding, joining, and
 * temperature and pressure formatting in the configured units.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "core/engineer/classes.hpp"
#include "core/engineer/rules.hpp"
#include "core/util/unicode.hpp"

namespace ac_core::engineer {

namespace {

// A per-axle or general pressure setting within 0.01 of these values counts as left at its
// default.
constexpr float FRONT_DEFAULT = 27.5f;
constexpr float REAR_DEFAULT = 27.0f;
constexpr float TYRE_PRESSURE_DEFAULT = 27.5f;

float axle_target(const Engineer& e, bool front) {
    const AppConfig& s = e.settings;
    const float own = front ? s.target_hot_pressure_front : s.target_hot_pressure_rear;
    // The first figure that applies wins: a changed per-axle setting, then a changed general
    // target, then the car's catalogue ideals, then the class's hot pressure. For example, with
    // both settings at default and ideals of 26 and 25 psi, the front gets 26.
    if (!is_default(own, front ? FRONT_DEFAULT : REAR_DEFAULT)) return own;
    if (!is_default(s.target_tyre_pressure, TYRE_PRESSURE_DEFAULT)) return s.target_tyre_pressure;
    if (e.ideal_pressures) return front ? e.ideal_pressures->first : e.ideal_pressures->second;
    if (const ClassFigures* f = class_figures(e.car_class)) return f->hot_pressure;
    return own;  // an unknown class keeps the axle setting as it stands
}

// The rule families in the order the pass runs them.
constexpr std::array<void (*)(Pass&), 14> RULES{
    rule_tyre_pressure, rule_tyre_temperature, rule_camber,      rule_tyre_wear,
    rule_brake_wear,    rule_bottoming,        rule_brake_temperature, rule_lockups,
    rule_rake,          rule_coasting,         rule_balance,     rule_low_fuel,
    rule_fuel_finish,   rule_ffb_clipping,
};

}  // namespace

std::string_view compound_family(std::string_view compound) {
    // Text that is not valid UTF-8 is treated as empty, so it falls through to "Racing".
    if (!unicode::valid_utf8(compound)) compound = {};
    // Names are short and nearly always ASCII: lower them in place, without allocating.
    const bool ascii = std::all_of(compound.begin(), compound.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::array<char, 64> buffer{};
    std::string wide;
    std::string_view low;
    // Only ASCII names of up to 64 bytes use the stack buffer; any other name goes through the
    // allocating Unicode lowering. The views returned below are literals and never point into
    // buffer or wide.
    if (ascii && compound.size() <= buffer.size()) {
        for (std::size_t i = 0; i < compound.size(); ++i)
            buffer[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(compound[i])));
        low = std::string_view(buffer.data(), compound.size());
    } else {
        wide = unicode::to_lower(compound);
        low = wide;
    }
    const auto has = [&](std::string_view word) { return low.find(word) != low.npos; };
    // The street words are tested first, so a name containing both "sport" and "rain" counts as
    // Street.
    if (has("street") || has("sport") || has("eco") || has("semislick")) return "Street";
    if (has("wet") || has("rain")) return "Wet";
    return "Racing";
}

std::vector<Recommendation> Engineer::analyze_live(const Car& car, const Session& session) {
    std::vector<Recommendation> out;
    Pass pass{*this,
              car,
              session,
              settings.language,
              settings.temp_unit,
              settings.pressure_unit,
              compound_family(session.compound.view()),
              {},
              {},
              out};
    const float front = axle_target(*this, true);
    const float rear = axle_target(*this, false);
    pass.axle = {front, front, rear, rear};
    float allowance = 0;
    if (capabilities.track_grip)
        allowance = (1.0f - std::min(1.0f, std::max(0.8f, session.surface_grip))) * 1.5f;
    for (std::size_t i = 0; i < 4; ++i) pass.targets[i] = pass.axle[i] + allowance;

    for (auto rule : RULES) rule(pass);
    rank(out);
    return out;
}

std::string fixed(float value, int decimals) {
    static constexpr std::array<double, 3> SCALE{1, 10, 100};
    static constexpr std::array<std::uint64_t, 3> DIVISOR{1, 10, 100};
    // Decimals outside 0–2 are clamped, and non-finite values and magnitudes of 1e9 and up take
    // the fmt path instead.
    decimals = std::clamp(decimals, 0, 2);
    if (!std::isfinite(value) || std::abs(value) >= 1e9f)
        return fmt::format("{:.{}f}", value, decimals);
    // A float times 100 is exact in a double, so rounding to even here rounds the exact value,
    // the way printf does, without its cost.
    const double scaled =
        std::nearbyint(std::abs(static_cast<double>(value)) * SCALE[decimals]);
    // For example, 2.35f is stored just below 2.35, so ten times it rounds to 23 and prints "2.3";
    // with two decimals, 3.05f gives a fraction of 5, padded to "05".
    const auto n = static_cast<std::uint64_t>(scaled);
    std::string out;
    // The sign comes from signbit, so -0.0 and negatives that round to zero print as "-0" or
    // "-0.0".
    if (std::signbit(value)) out.push_back('-');
    out.append(std::to_string(n / DIVISOR[decimals]));
    if (decimals > 0) {
        const std::uint64_t frac = n % DIVISOR[decimals];
        out.push_back('.');
        if (decimals == 2 && frac < 10) out.push_back('0');
        out.append(std::to_string(frac));
    }
    return out;
}

std::string cat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view p : parts) size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : parts) out.append(p);
    return out;
}

std::string temp_text(float celsius, TempUnit unit) {
    if (unit == TempUnit::Fahrenheit) return fixed(celsius * 1.8f + 32.0f, 0) + "°F";
    return fixed(celsius, 0) + "°C";
}

std::string temp_diff_text(float celsius, TempUnit unit) {
    // A difference takes only the scale factor and not the 32° offset: a gap of 10 °C is a gap of
    // 18 °F.
    if (unit == TempUnit::Fahrenheit) return fixed(celsius * 1.8f, 0) + "°F";
    return fixed(celsius, 0) + "°C";
}

float pressure_in(float psi, PressureUnit unit) {
    switch (unit) {
        case PressureUnit::Bar: return psi * 0.0689476f;
        case PressureUnit::Kpa: return psi * 6.89476f;
        default: return psi;
    }
}

std::string_view pressure_label(PressureUnit unit) {
    switch (unit) {
        case PressureUnit::Bar: return "bar";
        case PressureUnit::Kpa: return "kPa";
        default: return "psi";
    }
}

std::string pressure_text(float psi, PressureUnit unit) {
    const float v = pressure_in(psi, unit);
    // bar shows two decimals, psi and kPa one: 27.5 psi is about 1.896 bar and prints as "1.90
    // bar".
    return cat({fixed(v, unit == PressureUnit::Bar ? 2 : 1), " ", pressure_label(unit)});
}

std::string wheel_list(const Wheels& wheels, const std::array<float, 4>& values,
                       std::string_view unit) {
    std::string out;
    for (std::size_t i : wheels) {
        if (!out.empty()) out.append(", ");
        out.append(WHEEL_CODES[i]).append(" ").append(fixed(values[i], 1)).append(" ").append(unit);
    }
    return out;
}

Recommendation advice(std::string component, std::string category, std::string message,
                      std::string action, float confidence, Severity severity) {
    Recommendation r;
    r.component = std::move(component);
    r.category = std::move(category);
    r.message = std::move(message);
    r.action = std::move(action);
    r.confidence = confidence;
    r.severity = severity;
    return r;
}

Reasons reasons(std::string why, std::string what_it_did, std::string check,
                std::vector<float> values, std::uint32_t samples) {
    Reasons r;
    r.why = std::move(why);
    r.what_it_did = std::move(what_it_did);
    r.check = std::move(check);
    r.values = std::move(values);
    r.samples = samples;
    return r;
}

}  // namespace ac_core::engineer
