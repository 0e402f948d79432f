#pragma once
// What the rule families share inside one pass of the live engineer.
#include <array>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engineer.hpp"
#include "core/i18n.hpp"

namespace ac_core::engineer {

inline constexpr std::array<std::string_view, 4> WHEEL_CODES{"FL", "FR", "RL", "RR"};

// A group of wheels (0 FL, 1 FR, 2 RL, 3 RR) in the order they were added; never allocates.
struct Wheels {
    std::array<std::size_t, 4> index{};
    std::size_t count = 0;

    void add(std::size_t i) { index[count++] = i; }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    const std::size_t* begin() const { return index.data(); }
    const std::size_t* end() const { return index.data() + count; }
    std::span<const std::size_t> span() const { return {index.data(), count}; }
};

// One pass over one sample: the inputs every rule reads and the list they append to.
struct Pass {
    Engineer& engineer;
    const Car& car;
    const Session& session;
    Language language;
    TempUnit temp_unit;
    PressureUnit pressure_unit;
    std::string_view family;        // "Street", "Wet" or "Racing"
    std::array<float, 4> axle;      // hot-pressure targets, psi
    std::array<float, 4> targets;   // the same with the grip allowance
    std::vector<Recommendation>& out;

    std::string tr(std::string_view key) const {
        return std::string(i18n::translate(key, language));
    }
    const AlertsConfig& alerts() const { return engineer.settings.alerts; }
};

// Appends one piece of advice; the first makes room for a whole pass's worth at once, so a
// pass with nothing to say allocates nothing.
inline void emit(std::vector<Recommendation>& out, Recommendation&& r) {
    if (out.capacity() == 0) out.reserve(16);
    out.push_back(std::move(r));
}

// A number with 0, 1 or 2 decimals, rounded exactly as printf's "%.1f" would.
std::string fixed(float value, int decimals);
// The parts joined into one text with a single allocation.
std::string cat(std::initializer_list<std::string_view> parts);

// Number forms of the advice texts; stored figures are always °C and psi.
std::string temp_text(float celsius, TempUnit unit);
std::string temp_diff_text(float celsius, TempUnit unit);
std::string pressure_text(float psi, PressureUnit unit);
float pressure_in(float psi, PressureUnit unit);
std::string_view pressure_label(PressureUnit unit);
// "FL 95.0 %, FR 94.0 %": each wheel's code and value, one decimal, then the unit.
std::string wheel_list(const Wheels& wheels, const std::array<float, 4>& values,
                       std::string_view unit);

Recommendation advice(std::string component, std::string category, std::string message,
                      std::string action, float confidence, Severity severity);
Reasons reasons(std::string why, std::string what_it_did, std::string check,
                std::vector<float> values, std::uint32_t samples);

// The advice builders; each appends one recommendation for a non-empty group.
void analyze_tyre_pressure(const Wheels& group, bool below, const std::array<float, 4>& targets,
                           const Car& car, Language language, std::string_view family,
                           PressureUnit pressure_unit, TempUnit temp_unit,
                           std::vector<Recommendation>& out);
void analyze_camber(const Wheels& group, bool even, const Engineer& engineer,
                    const Car& car, Language language, float target_spread,
                    std::vector<Recommendation>& out);
void analyze_tyre_wear(const Wheels& group, const Car& car, Language language,
                       std::uint32_t laps_on_set, const std::array<float, 4>& laps_left,
                       float wear_warning, Severity severity, std::vector<Recommendation>& out);
void analyze_brake_wear(const Wheels& group, Severity severity, bool discs,
                        const Car& car, Language language,
                        std::vector<Recommendation>& out);
// The disc test; consults the wheel's gate on every call.
bool disc_is_thin(const Car& car, Engineer& engineer, std::size_t wheel);

// The rule families, in the order of the pass.
void rule_tyre_pressure(Pass& pass);
void rule_tyre_temperature(Pass& pass);
void rule_camber(Pass& pass);
void rule_tyre_wear(Pass& pass);
void rule_brake_wear(Pass& pass);
void rule_bottoming(Pass& pass);
void rule_brake_temperature(Pass& pass);
void rule_lockups(Pass& pass);
void rule_rake(Pass& pass);
void rule_coasting(Pass& pass);
void rule_balance(Pass& pass);
void rule_low_fuel(Pass& pass);
void rule_fuel_finish(Pass& pass);
void rule_ffb_clipping(Pass& pass);

// Per-wheel gate keys, so no key is formatted on a pass.
using WheelKeys = std::array<std::string_view, 4>;
inline constexpr WheelKeys PRES_KEYS{"pres_0", "pres_1", "pres_2", "pres_3"};
inline constexpr WheelKeys TYRE_TEMP_KEYS{"tyre_temp_0", "tyre_temp_1", "tyre_temp_2",
                                          "tyre_temp_3"};
inline constexpr WheelKeys WEAR_KEYS{"wear_0", "wear_1", "wear_2", "wear_3"};
inline constexpr WheelKeys PAD_KEYS{"pad_0", "pad_1", "pad_2", "pad_3"};
inline constexpr WheelKeys DISC_KEYS{"disc_0", "disc_1", "disc_2", "disc_3"};
inline constexpr WheelKeys BRAKE_TEMP_KEYS{"brake_temp_0", "brake_temp_1", "brake_temp_2",
                                           "brake_temp_3"};

// A setting within 0.01 of its default counts as not set.
inline bool is_default(float value, float default_value) {
    return std::abs(value - default_value) < 0.01f;
}

}  // namespace ac_core::engineer
