/*
 * Turns one lap's summary figures into a list of setup and driving recommendations. Each rule
 * reads the lap and the alert thresholds through the shared Ctx, formats values in the user's
 * temperature and pressure units, and appends through Ctx::add, which translates the fixed texts
 * and fills in the reasons. debrief runs the rules in a fixed order and then sorts by severity.
 * The tyre and brake temperature rules switch to per-class figures when the configured thresholds
 * equal 70 and 105, or 800, and the car's class has figures.
 */
#include "core/debrief.hpp"

#include "core/games/class_figures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "core/games/car_class.hpp"
#include "core/i18n.hpp"
#include "core/steady.hpp"

namespace ac_core::debrief {
namespace {

using engineer::Reasons;
using engineer::Recommendation;
using engineer::Severity;
using games::CarClass;

using ClassLimits = games::ClassFigures;

// May return null; the shown callers check before reading.
const ClassLimits* limits_of(CarClass c) { return games::class_figures(c); }

// Used to compare configured thresholds with the fixed figures that switch a rule to class limits.
bool near(float a, float b) { return std::fabs(a - b) <= 0.01f; }

// Holds references to lap and cfg, so it must not outlive them; out collects every rule's
// recommendations.
struct Ctx {
    const analyzer::LapData& lap;
    const config::AppConfig& cfg;
    Language lang;
    // The trace's sample count, reported as the basis of rules that attach values.
    std::uint32_t samples;
    std::vector<Recommendation> out;

    std::string tr(const char* key) const { return std::string(i18n::translate(key, lang)); }

    std::string temp(float c) const {
        // Example: 90 °C shows as 194°F.
        if (cfg.temp_unit == config::TempUnit::Fahrenheit) return fmt::format("{:.0f}°F", c * 1.8f + 32.0f);
        return fmt::format("{:.0f}°C", c);
    }
    // A difference converts without the 32 offset: a 10 °C spread shows as 18°F.
    std::string spread(float d) const {
        bool f = cfg.temp_unit == config::TempUnit::Fahrenheit;
        return fmt::format("{:.0f}{}", f ? d * 1.8f : d, f ? "°F" : "°C");
    }
    std::string pressure(float psi) const {
        switch (cfg.pressure_unit) {
            // The input is always psi: 27.5 psi shows as 1.90 bar or 189.6 kPa.
            case config::PressureUnit::Bar: return fmt::format("{:.2f} bar", psi * 0.0689476f);
            case config::PressureUnit::Kpa: return fmt::format("{:.1f} kPa", psi * 6.89476f);
            default: return fmt::format("{:.1f} psi", psi);
        }
    }

    // component, category, action and why are translation keys; message, what and check arrive
    // already formatted. A rule without values reports 0 samples, otherwise at least 1, so an
    // empty trace still shows a basis. Every rule here gets confidence 0.9.
    void add(const char* component, const char* category, Severity s, std::string message,
             const char* action, const char* why, std::string what, std::string check,
             std::vector<float> values) {
        Recommendation r;
        r.component = tr(component);
        r.category = tr(category);
        r.severity = s;
        r.message = std::move(message);
        r.action = tr(action);
        Reasons reasons;
        reasons.why = tr(why);
        reasons.what_it_did = std::move(what);
        reasons.check = std::move(check);
        reasons.samples = values.empty() ? 0 : std::max<std::uint32_t>(samples, 1);
        reasons.values = std::move(values);
        r.reasons = std::move(reasons);
        r.confidence = 0.9f;
        out.push_back(std::move(r));
    }
};

// wheels and values stay in step, one entry per flagged wheel; mean is only called on non-empty
// groups.
struct Group {
    std::vector<std::size_t> wheels;
    std::vector<float> values;
    float mean() const {
        float s = 0;
        for (float v : values) s += v;
        return s / static_cast<float>(values.size());
    }
};

void tyre_pressure(Ctx& c) {
    const auto& a = c.cfg.alerts;
    // The target is the middle of the band: min 26 and max 28 give 27.
    float target = (a.tyre_pressure_min + a.tyre_pressure_max) / 2.0f;
    Group over, under;
    for (std::size_t w = 0; w < 4; ++w) {
        float p = c.lap.avg_wheels_pressure[w];
        // Written as a negation so zero, negative and NaN readings all count as missing.
        if (!(p > 0.0f)) continue;
        Group* g = p > a.tyre_pressure_max ? &over : p < a.tyre_pressure_min ? &under : nullptr;
        if (g) g->wheels.push_back(w), g->values.push_back(p);
    }
    struct Side {
        Group* g;
        const char* word;
        const char* action;
        const char* why;
    };
    // Over is added before under; both are Warnings, so the severity sort keeps this order.
    for (auto s : {Side{&over, "over", "Take pressure out",
                        "the tyre is running hotter than the cold setting allowed for, and pressure follows temperature"},
                   Side{&under, "under", "Put pressure in",
                        "the tyre never reached the temperature the cold setting was chosen for"}}) {
        if (s.g->wheels.empty()) continue;
        auto phrase = engineer::corner_phrase(s.g->wheels, c.lang);
        auto mean = c.pressure(s.g->mean());
        c.add("Tyres", "Pressure", Severity::Warning,
              fmt::format("{} {} {} ({} {})", phrase, c.tr(s.word), mean, c.tr("target"), c.pressure(target)),
              s.action, s.why, fmt::format("{} {} ({} {})", phrase, mean, c.tr("target"), c.pressure(target)),
              c.tr("the same corners' hot pressure on the next run, after changing the cold setting by the difference"),
              s.g->values);
    }
}

void tyre_temperature(Ctx& c, const ClassLimits* limits) {
    const auto& a = c.cfg.alerts;
    // Ordered so that swapped settings still form a window.
    float lo = std::min(a.tyre_temp_min, a.tyre_temp_max), hi = std::max(a.tyre_temp_min, a.tyre_temp_max);
    if (near(a.tyre_temp_min, 70.0f) && near(a.tyre_temp_max, 105.0f) && limits)
        lo = limits->tyre_low, hi = limits->tyre_high;
    Group hot, cold;
    for (std::size_t w = 0; w < 4; ++w) {
        float t = c.lap.avg_tyre_temp[w];
        if (!(t > 0.0f)) continue;
        // A wheel exactly at lo or hi counts as inside the window.
        Group* g = t > hi ? &hot : t < lo ? &cold : nullptr;
        if (g) g->wheels.push_back(w), g->values.push_back(t);
    }
    struct Side {
        Group* g;
        Severity severity;
        const char* word;
        const char* action;
        const char* why;
    };
    // Hot is a Warning, cold only Info.
    for (auto s : {Side{&hot, Severity::Warning, "over temperature", "Less pressure / ease off",
                        "more energy is going into the tyre each lap than it can shed"},
                   Side{&cold, Severity::Info, "cold", "More pressure / work them harder",
                        "the tyre is not being asked for enough to reach its working range"}}) {
        if (s.g->wheels.empty()) continue;
        auto phrase = engineer::corner_phrase(s.g->wheels, c.lang);
        auto mean = c.temp(s.g->mean());
        c.add("Tyres", "Temperature", s.severity, fmt::format("{} {} {}", phrase, c.tr(s.word), mean), s.action,
              s.why, fmt::format("{} {} ({} {}–{})", phrase, mean, c.tr("window"), c.temp(lo), c.temp(hi)),
              c.tr("whether those corners come back inside the window on the next full lap"), s.g->values);
    }
}

// Wheels 0 and 1 form the front axle, 2 and 3 the rear. Only wheels with both edges read count.
// Example: inner 92 and 88, outer 78 and 76 give spreads 14 and 12, mean 13, above 12, so a
// Warning; means from 4 to 12 add nothing.
void camber(Ctx& c) {
    for (auto [axle, first] : {std::pair{"Front", std::size_t{0}}, std::pair{"Rear", std::size_t{2}}}) {
        std::vector<float> spreads;
        for (std::size_t w = first; w < first + 2; ++w) {
            float i = c.lap.avg_tyre_temp_i[w], o = c.lap.avg_tyre_temp_o[w];
            if (i > 0.0f && o > 0.0f) spreads.push_back(i - o);
        }
        if (spreads.empty()) continue;
        float s = Group{{}, spreads}.mean();
        std::string word = c.tr(axle);
        std::string what = fmt::format("{} {} {}", word, c.tr("inner minus outer"), c.spread(s));
        if (s > 12.0f) {
            c.add("Suspension", "Camber", Severity::Warning,
                  fmt::format("{}: {} (I-O: {})", word, c.tr("inner edge running hot"), c.spread(s)),
                  "Less negative camber", "the tyre is leaning far enough that the inner shoulder carries the corner alone",
                  what, c.tr("the inner-minus-outer spread on that axle next run — under 12° is the target"), spreads);
        } else if (s < 4.0f) {
            c.add("Suspension", "Camber", Severity::Info,
                  fmt::format("{}: {} (I-O: {})", word, c.tr(s < 0.0f ? "outer edge hotter" : "heated too evenly"),
                              c.spread(s)),
                  "More negative camber", "the tyre is standing too upright, so the outer shoulder takes the load in a corner",
                  what, c.tr("the inner-minus-outer spread on that axle next run — 4° to 12° is the target"), spreads);
        }
    }
}

// Each wheel is checked against its own axle's class ceiling when the setting equals 800 and
// limits exist, otherwise against the setting. Wheels 0 and 1 use the front figure, and one
// Critical line shows the highest flagged peak.
void brake_temperature(Ctx& c, const ClassLimits* limits) {
    float setting = c.cfg.alerts.brake_temp_max;
    bool by_class = near(setting, 800.0f) && limits;
    Group hot;
    for (std::size_t w = 0; w < 4; ++w) {
        float ceiling = by_class ? (w < 2 ? limits->brake_front : limits->brake_rear) : setting;
        if (c.lap.max_brake_temp[w] > ceiling) hot.wheels.push_back(w), hot.values.push_back(c.lap.max_brake_temp[w]);
    }
    if (hot.wheels.empty()) return;
    float peak = *std::max_element(hot.values.begin(), hot.values.end());
    auto phrase = engineer::corner_phrase(hot.wheels, c.lang);
    c.add("Brakes", "Temperature", Severity::Critical, fmt::format("{} {} {}", phrase, c.tr("overheating"), c.temp(peak)),
          "Open the brake ducts", "the brakes are putting more heat in per lap than the ducting takes out",
          fmt::format("{} {} {}", phrase, c.tr("peaked at"), c.temp(peak)),
          c.tr("the peak on those corners next run — it should fall, and the pedal should stop going long"), hot.values);
}

void ride_height(Ctx& c) {
    // Heights are read in metres and shown in mm; index 0 is front and 1 rear.
    float front = c.lap.avg_ride_height[0] * 1000.0f, rear = c.lap.avg_ride_height[1] * 1000.0f;
    auto low = [](float h) { return h > 0.0f && h < 15.0f; };
    if (!low(front) && !low(rear)) return;
    // A side at 0 or below counts as missing: a front of 0.012 m with a rear of 0 gives 12 mm.
    float lowest = front > 0.0f && rear > 0.0f ? std::min(front, rear) : front > 0.0f ? front : rear;
    c.add("Aero", "Ride height", Severity::Warning, fmt::format("{} ({:.0f} mm)", c.tr("Bottoming out"), lowest),
          "Raise the ride height / stiffer springs", "the floor is reaching the road under load, and a floor on the road makes no downforce",
          fmt::format("{} {:.0f} mm", c.tr("lowest average height"), lowest),
          c.tr("whether the height stays above 15 mm through the fastest compression next run"), {});
}

// Reports at most one side: the one with strictly more events and at least three. Equal counts
// report nothing.
void balance(Ctx& c) {
    auto o = c.lap.oversteer_count, u = c.lap.understeer_count;
    struct Way {
        bool on;
        const char* word;
        const char* category;
        std::int32_t count, other;
        const char* against;
        const char* action;
        const char* why;
    };
    for (auto w : {Way{o > u && o >= 3, "Oversteer", "Oversteer", o, u, "against understeer",
                       "Softer rear ARB / more rear wing", "the rear axle is running out of grip before the front"},
                   Way{u > o && u >= 3, "Understeer", "Understeer", u, o, "against oversteer",
                       "Softer front ARB / more front wing", "the front axle is running out of grip before the rear"}}) {
        if (!w.on) continue;
        c.add("Balance", w.category, Severity::Info, fmt::format("{}: {}x", c.tr(w.word), w.count), w.action, w.why,
              fmt::format("{}: {}x, {} {}x", c.tr(w.word), w.count, c.tr(w.against), w.other),
              c.tr("whether the two counts move towards each other on the next lap"), {});
        return;
    }
}

// Three independent checks, each able to add its own Info line.
void driving(Ctx& c) {
    const auto& l = c.lap;
    if (l.lockup_count >= 3) {
        auto text = fmt::format("{}: {}", c.tr("Lockups"), l.lockup_count);
        c.add("Driving", "Braking", Severity::Info, text, "Ease onto the pedal / more ABS",
              "the front tyres are being asked to stop the car faster than they can hold", text,
              c.tr("the lockup count on the next lap — it is the cheapest tenth on the table"), {});
    }
    if (l.scrubbing_incidents >= 3) {
        c.add("Driving", "Steering", Severity::Info,
              fmt::format("{}: {}x, {:.0f}°", c.tr("Over-rotation"), l.scrubbing_incidents, l.max_steering_over_rotation),
              "Less steering — the tyres are scrubbing", "more lock is being applied than the front tyres can turn into direction",
              fmt::format("{}: {}x, {} {:.0f}°", c.tr("Over-rotation"), l.scrubbing_incidents, c.tr("worst"),
                          l.max_steering_over_rotation),
              c.tr("the count next lap, and whether the front tyres come back down in temperature"), {});
    }
    if (l.coasting_percent > 15.0f) {
        c.add("Driving", "Pedals", Severity::Info, fmt::format("{} {:.0f}%", c.tr("Coasting"), l.coasting_percent),
              "Get back on the throttle sooner", "there is time on the lap where the car is neither slowing nor accelerating",
              fmt::format("{} {:.0f}%", c.tr("of the lap coasting"), l.coasting_percent),
              c.tr("the coasting figure next lap — under 10% is where it should sit"), {});
    }
}

}  // namespace

// The car class comes from the lap's car model. When the class has no figures, limits is null and
// the temperature rules use the configured thresholds.
std::vector<Recommendation> debrief(const analyzer::LapData& lap, const config::AppConfig& settings) {
    Ctx c{lap, settings, settings.language, static_cast<std::uint32_t>(lap.telemetry_trace.size()), {}};
    const ClassLimits* limits = limits_of(CarClass::from_id(lap.car_model));
    tyre_pressure(c);
    tyre_temperature(c, limits);
    camber(c);
    brake_temperature(c, limits);
    ride_height(c);
    balance(c);
    driving(c);
    engineer::sort_by_severity(c.out);
    return std::move(c.out);
}

}  // namespace ac_core::debrief
