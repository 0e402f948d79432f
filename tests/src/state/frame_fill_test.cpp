/*
 * Tests the functions that turn a Reading, the engineer's recommendations and the settings into
 * the overlay frame: pressure_targets, fill_frame and engineer_class. Most cases are table-driven
 * and check single fields and flags of the returned frame.
 */
#include "src/state/frame_fill.hpp"

#include <gtest/gtest.h>

#include "src/state/analysis.hpp"

namespace {

namespace fr = ac_core::overlay::frame;
using ac_core::engineer::Recommendation;
using ac_core::games::reading::Reading;
using kerbwright::state::fill_frame;
using kerbwright::state::pressure_targets;

TEST(FrameFill, pressure_targets_from_settings_car_or_class) {
    ac_core::config::AppConfig d;
    auto front_set = d;
    front_set.target_hot_pressure_front = 26.0f;
    auto barely = d;
    barely.target_hot_pressure_front = 27.505f;
    auto common = d;
    common.target_tyre_pressure = 29.0f;
    struct Case {
        const char* what;
        ac_core::config::AppConfig settings;
        kerbwright::state::IdealPressures car;
        const char* model;
        float front, rear;
    };
    // Settings beat the car's own targets, which beat class defaults. A common target overrides
    // both axles, even over the car's values. A front setting of 27.505, only 0.005 from the 27.5
    // default, counts as unset. An unknown class falls back to the settings, front 27.5 and rear
    // 27.
    const Case cases[] = {
        {"gt3 by class", d, std::nullopt, "ks_ferrari_488_gt3", 27.5f, 27.5f},
        {"formula by class", d, std::nullopt, "rss_formula_hybrid_2021", 21.0f, 21.0f},
        {"unknown class: the settings", d, std::nullopt, "zz_thing", 27.5f, 27.0f},
        {"car's own", d, std::pair(23.0f, 22.0f), "ks_ferrari_488_gt3", 23.0f, 22.0f},
        {"front set", front_set, std::pair(23.0f, 22.0f), "x", 26.0f, 22.0f},
        {"0.005 away is not set", barely, std::nullopt, "ks_ferrari_488_gt3", 27.5f, 27.5f},
        {"common target", common, std::pair(23.0f, 22.0f), "x", 29.0f, 29.0f},
    };
    for (const auto& c : cases) {
        auto [f, r] = pressure_targets(c.settings, c.car, c.model);
        EXPECT_FLOAT_EQ(f, c.front) << c.what;
        EXPECT_FLOAT_EQ(r, c.rear) << c.what;
    }
}

TEST(FrameFill, fuel_warning_and_laps_remaining) {
    ac_core::config::AppConfig s;
    struct Case {
        float per_lap, fuel, laps;
        bool warning;
    };
    // Laps remaining is fuel over per-lap use, and the warning needs fewer than two laps: 3.9 / 2
    // = 1.95 warns, while 4.0 / 2 = 2.0 does not. A per-lap figure of zero gives 0 laps and no
    // warning.
    const Case cases[] = {{0, 1, 0, false}, {2.0f, 3.9f, 1.95f, true}, {2.0f, 4.0f, 2.0f, false}};
    for (const auto& c : cases) {
        Reading r;
        r.session.fuel_per_lap = c.per_lap;
        r.car.fuel_litres = c.fuel;
        auto f = fill_frame(r, {}, s, std::nullopt);
        EXPECT_FLOAT_EQ(f.fuel_laps_remaining, c.laps);
        EXPECT_EQ((f.flags & fr::FLAG_FUEL_WARNING) != 0, c.warning) << c.fuel;
        EXPECT_TRUE(f.flags & fr::FLAG_CONNECTED);
        EXPECT_FALSE(f.flags & fr::FLAG_RUSSIAN);
    }
}

TEST(FrameFill, advice_lines_are_limited_and_cut) {
    std::vector<Recommendation> twelve(12);
    for (std::size_t i = 0; i < twelve.size(); ++i) {
        twelve[i].message = "line " + std::to_string(i);
        twelve[i].severity = ac_core::engineer::Severity::Critical;
    }
    twelve[0].message = std::string(63, 'a') + "Ж" + "tail";  // 70 bytes, the letter split at 64
    ac_core::config::AppConfig s;
    struct Case {
        std::uint8_t lines;
        std::size_t advice;
        std::uint32_t count;
    };
    // With zero lines nothing is written. Asking for 10 still yields 8, the frame's slot count,
    // and 3 of 5 yields 3. Unused slots stay empty with severity 0.
    for (auto c : {Case{0, 12, 0}, Case{10, 12, 8}, Case{3, 5, 3}}) {
        s.overlay.engineer_lines = c.lines;
        auto list = std::vector<Recommendation>(twelve.begin(), twelve.begin() + static_cast<long>(c.advice));
        auto f = fill_frame(Reading{}, list, s, std::nullopt);
        EXPECT_EQ(f.message_count, c.count);
        for (std::size_t i = c.count; i < 8; ++i) {
            EXPECT_EQ(fr::text_of(f.messages[i]), "");
            EXPECT_EQ(f.message_severity[i], 0u);
        }
        if (c.count > 0) {
            // The 70-byte message is cut to 63 bytes, dropping the split two-byte letter whole;
            // Critical becomes severity 2.
            EXPECT_EQ(fr::text_of(f.messages[0]).size(), 63u);
            EXPECT_EQ(f.message_severity[0], 2u);
        }
    }
}

TEST(FrameFill, fixed_fields_and_wear_only_when_the_game_gives_it) {
    ac_core::config::AppConfig s;
    s.overlay.show_fuel = false;
    Reading r;
    r.car.tyre_wear = {98, 97, 96, 95};
    r.car.pit_limiter = true;
    r.fixed.max_rpm = 8500;
    auto f = fill_frame(r, {}, s, std::nullopt);
    EXPECT_EQ(f.version, 6u);
    // The reading carries wear, but without the tyre_wear capability the frame shows 0, and laps
    // remaining stays -1.
    EXPECT_EQ(f.tyre_wear_percent[0], 0.0f);
    EXPECT_EQ(f.tyre_laps_remaining[3], -1.0f);
    EXPECT_EQ(std::string(f.app_version.data()), "0.5.1");
    EXPECT_EQ(f.max_rpm, 8500);
    // With show_fuel off, the expected flags list telemetry, engineer, session and timing but not
    // fuel; the pit limiter adds its own flag.
    EXPECT_EQ(f.flags, fr::FLAG_CONNECTED | fr::FLAG_PIT_LIMITER | fr::FLAG_SHOW_TELEMETRY | fr::FLAG_SHOW_ENGINEER |
                           fr::FLAG_SHOW_SESSION | fr::FLAG_SHOW_TIMING);
    r.capabilities.tyre_wear = true;
    // Once the capability is set, wear is copied through, so the rear-right shows 95.
    EXPECT_EQ(fill_frame(r, {}, s, std::nullopt).tyre_wear_percent[3], 95.0f);
}

TEST(EngineerClass, class_text_first_then_the_identifier) {
    using ac_core::games::CarClass;
    struct Case {
        const char* class_text;  // nullptr: no catalogue entry
        const char* id;
        CarClass expected;
    };
    // Recognised class text wins over the identifier. "street" is not recognised, so the gt3
    // identifier decides, and without a catalogue entry only the identifier is used.
    const Case cases[] = {
        {"Formula cup", "x", CarClass::Formula},
        {"GT4 Cup", "x", CarClass::Gt4},
        {"LMP1", "x", CarClass::Prototype},
        {"GTE", "x", CarClass::GrandTouringPro},
        {"gt3", "x", CarClass::Gt3},
        {"TCR", "x", CarClass::TouringCar},
        {"street", "ks_ferrari_488_gt3", CarClass::Gt3},
        {nullptr, "rss_formula_hybrid_2021", CarClass::Formula},
    };
    for (const auto& c : cases) {
        ac_core::games::catalogue::CarSpecs entry;
        if (c.class_text) entry.class_ = c.class_text;
        EXPECT_EQ(kerbwright::state::engineer_class(c.class_text ? &entry : nullptr, c.id), c.expected)
            << (c.class_text ? c.class_text : c.id);
    }
}

}  // namespace
