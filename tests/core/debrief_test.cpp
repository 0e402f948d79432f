/*
 * Tests debrief, which turns one lap's averages and counts into an ordered list of
 * recommendations. AppConfig supplies the language, the units and the alert windows. clean_lap
 * with settings() is a baseline that yields nothing, and each test pushes a few fields past a
 * threshold. The tests check message text, severity, action, reasons and order. The car model
 * selects class limits, which apply only while the matching settings stay at their defaults.
 */
#include "core/debrief.hpp"

#include <gtest/gtest.h>

using namespace ac_core;
using ac_core::analyzer::LapData;
using ac_core::engineer::Recommendation;
using ac_core::engineer::Severity;

namespace {

// A lap the debrief finds nothing in, for a car of no known class.
LapData clean_lap() {
    LapData l;
    l.car_model = "someone_special";
    l.avg_wheels_pressure = {27.0f, 27.0f, 27.0f, 27.0f};
    l.avg_tyre_temp = {85.0f, 85.0f, 85.0f, 85.0f};
    l.avg_tyre_temp_i = {90.0f, 90.0f, 90.0f, 90.0f};
    l.avg_tyre_temp_o = {82.0f, 82.0f, 82.0f, 82.0f};
    l.max_brake_temp = {500.0f, 500.0f, 400.0f, 400.0f};
    // Ride heights are in metres, front then rear; 0.012 is reported as 12 mm.
    l.avg_ride_height = {0.05f, 0.07f};
    // The reported sample count equals the length of this trace, which is 40.
    l.telemetry_trace.resize(40);
    return l;
}

// The 26 to 28 psi window gives the 27.0 psi target shown in pressure messages.
config::AppConfig settings(Language language = Language::English) {
    config::AppConfig c;
    c.language = language;
    c.alerts.tyre_pressure_min = 26.0f;
    c.alerts.tyre_pressure_max = 28.0f;
    return c;
}

std::vector<std::string> messages(const std::vector<Recommendation>& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r.message);
    return out;
}

TEST(Debrief, a_clean_lap_says_nothing) { EXPECT_TRUE(debrief::debrief(clean_lap(), settings()).empty()); }

// Both fronts over the window merge into one "Fronts" message showing their mean, (29.0 + 29.2) /
// 2 = 29.1. The raw values are kept in reasons. Over comes before under, and a lone wheel is named
// by its corner, as with RR.
TEST(Debrief, pressures_are_grouped_over_then_under) {
    auto lap = clean_lap();
    lap.avg_wheels_pressure = {29.0f, 29.2f, 27.0f, 25.5f};
    auto list = debrief::debrief(lap, settings());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].message, "Fronts over 29.1 psi (target 27.0 psi)");
    EXPECT_EQ(list[0].severity, Severity::Warning);
    EXPECT_EQ(list[0].action, "Take pressure out");
    EXPECT_EQ(list[0].reasons->values, (std::vector<float>{29.0f, 29.2f}));
    EXPECT_EQ(list[0].reasons->samples, 40u);
    EXPECT_EQ(list[0].confidence, 0.9f);
    EXPECT_EQ(list[1].message, "RR under 25.5 psi (target 27.0 psi)");
    EXPECT_EQ(list[1].reasons->what_it_did, "RR 25.5 psi (target 27.0 psi)");

    auto ru = debrief::debrief(lap, settings(Language::Russian));
    ASSERT_EQ(ru.size(), 2u);
    EXPECT_EQ(ru[0].message, "Передние выше 29.1 psi (цель 27.0 psi)");
    EXPECT_EQ(ru[1].message, "RR ниже 25.5 psi (цель 27.0 psi)");
    EXPECT_EQ(ru[0].action, "Сбросьте давление");
}

// 29 psi reads as 2.00 bar and 199.9 kPa, and the 27 psi target reads as 1.86 bar and 186.2 kPa.
// 120 °C reads as 248 °F.
TEST(Debrief, pressures_and_temperatures_in_the_chosen_units) {
    auto lap = clean_lap();
    lap.avg_wheels_pressure = {29.0f, 27.0f, 27.0f, 27.0f};
    lap.avg_tyre_temp = {120.0f, 85.0f, 85.0f, 85.0f};
    struct Case {
        config::PressureUnit p;
        config::TempUnit t;
        const char* pressure;
        const char* temp;
    };
    for (auto c : {Case{config::PressureUnit::Bar, config::TempUnit::Celsius, "FL over 2.00 bar (target 1.86 bar)", "FL over temperature 120°C"},
                   Case{config::PressureUnit::Kpa, config::TempUnit::Fahrenheit, "FL over 199.9 kPa (target 186.2 kPa)", "FL over temperature 248°F"}}) {
        auto s = settings();
        s.pressure_unit = c.p;
        s.temp_unit = c.t;
        auto m = messages(debrief::debrief(lap, s));
        EXPECT_EQ(m, (std::vector<std::string>{c.pressure, c.temp}));
    }
}

// Each row changes one thing on the clean lap. A zero reading counts as unmeasured. Camber advice
// uses inner minus outer edge temperature: 96 - 82 = 14 on the fronts, and 90 - 92 = -2 on the
// rears. Swapped min and max still flag 101 °C. Rounding shows 12.4° as 12 and 15.5% as 16.
TEST(Debrief, rules_fire_at_their_thresholds) {
    struct Case {
        const char* name;
        std::function<void(LapData&, config::AppConfig&)> set;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases{
        {"a wheel at 0 psi or 0 °C is left out", [](LapData& l, auto&) { l.avg_wheels_pressure[1] = 0, l.avg_tyre_temp[2] = 0; }, {}},
        {"no edge temperatures, no camber advice", [](LapData& l, auto&) { l.avg_tyre_temp_i = {}, l.avg_tyre_temp_o = {}; }, {}},
        {"inner edge hot", [](LapData& l, auto&) { l.avg_tyre_temp_i[0] = 96.0f, l.avg_tyre_temp_i[1] = 96.0f; },
         {"Front: inner edge running hot (I-O: 14°C)"}},
        {"outer edge hotter", [](LapData& l, auto&) { l.avg_tyre_temp_o[2] = 92.0f, l.avg_tyre_temp_o[3] = 92.0f; },
         {"Rear: outer edge hotter (I-O: -2°C)"}},
        {"an inverted window still works", [](LapData& l, config::AppConfig& s) {
             s.alerts.tyre_temp_min = 100.0f, s.alerts.tyre_temp_max = 80.0f, l.avg_tyre_temp[3] = 101.0f; },
         {"RR over temperature 101°C"}},
        {"ride height unmeasured in front", [](LapData& l, auto&) { l.avg_ride_height = {0.0f, 0.012f}; },
         {"Bottoming out (12 mm)"}},
        {"no ride height at all", [](LapData& l, auto&) { l.avg_ride_height = {0.0f, 0.0f}; }, {}},
        {"equal balance counts", [](LapData& l, auto&) { l.oversteer_count = 4, l.understeer_count = 4; }, {}},
        {"oversteer 3 against 2", [](LapData& l, auto&) { l.oversteer_count = 3, l.understeer_count = 2; }, {"Oversteer: 3x"}},
        {"two lock-ups", [](LapData& l, auto&) { l.lockup_count = 2; }, {}},
        {"three lock-ups", [](LapData& l, auto&) { l.lockup_count = 3; }, {"Lockups: 3"}},
        {"over-rotation", [](LapData& l, auto&) { l.scrubbing_incidents = 3, l.max_steering_over_rotation = 12.4f; },
         {"Over-rotation: 3x, 12°"}},
        {"coasting", [](LapData& l, auto&) { l.coasting_percent = 15.5f; }, {"Coasting 16%"}},
    };
    for (const auto& c : cases) {
        auto lap = clean_lap();
        auto s = settings();
        // Each case edits both the lap and the settings before the debrief runs.
        c.set(lap, s);
        EXPECT_EQ(messages(debrief::debrief(lap, s)), c.messages) << c.name;
    }
}

// For this class, a 660 °C FL brake and a 510 °C RR brake both exceed the limit, while 500 °C does
// not. Both wheels share one critical message showing the higher value.
TEST(Debrief, class_limits_apply_while_the_settings_are_at_their_defaults) {
    auto lap = clean_lap();
    lap.car_model = "bmw_z4_gt3";
    lap.max_brake_temp = {660.0f, 500.0f, 400.0f, 510.0f};
    lap.avg_tyre_temp = {102.0f, 85.0f, 85.0f, 85.0f};
    auto list = debrief::debrief(lap, settings());
    ASSERT_EQ(messages(list), (std::vector<std::string>{"FL/RR overheating 660°C", "FL over temperature 102°C"}));
    EXPECT_EQ(list[0].severity, Severity::Critical);
    // Settings moved off their defaults replace the class limits.
    auto s = settings();
    s.alerts.tyre_temp_max = 104.0f;
    s.alerts.brake_temp_max = 700.0f;
    EXPECT_TRUE(debrief::debrief(lap, s).empty());
}

// The list is grouped by severity, Critical first, and rules keep their own order inside each
// group.
TEST(Debrief, the_list_is_critical_then_warnings_then_info_in_rule_order) {
    auto lap = clean_lap();
    lap.car_model = "bmw_z4_gt3";
    lap.avg_wheels_pressure = {29.0f, 27.0f, 27.0f, 27.0f};
    lap.lockup_count = 5;
    lap.avg_tyre_temp = {60.0f, 85.0f, 85.0f, 85.0f};
    lap.max_brake_temp[2] = 700.0f;
    lap.avg_ride_height = {0.01f, 0.07f};
    std::vector<Severity> order;
    for (const auto& r : debrief::debrief(lap, settings())) order.push_back(r.severity);
    EXPECT_EQ(order, (std::vector<Severity>{Severity::Critical, Severity::Warning, Severity::Warning, Severity::Info, Severity::Info}));
}

}  // namespace
