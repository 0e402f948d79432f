/*
 * Checks the JSON form of a Reading. serialize writes keys in member order and round-trips exactly
 * through deserialize. deserialize refuses non-finite numbers, missing, duplicate or mistyped
 * members and wrong array lengths, each with its own message; it skips unknown keys and cuts the
 * compound. sample() gives every member a distinct value, and read_edited changes that sample's
 * JSON tree before reading it back.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/games/assetto_corsa/source.hpp"
#include "core/games/reading.hpp"

namespace ac_core::games::reading {
namespace {

// Every member holds a value of its own, so a swapped or dropped key cannot go unseen.
Reading sample() {
    Reading r;
    float x = 0.5f;
    // Each call adds 1.25, so filled arrays take 1.75, 3.0, 4.25 and so on; quarter steps are
    // exact in a float and round-trip without error.
    auto next = [&x] { return x += 1.25f; };
    auto fill = [&](auto& a) {
        for (auto& v : a) v = next();
    };
    Car& c = r.car;
    c.speed_kmh = 187.3f;
    c.rpm = 7450;
    c.gear = -1;
    c.throttle = 0.93f;
    c.brake = 0.1f;
    c.clutch = 1.0f;
    c.steer_angle = -0.12f;
    c.fuel_litres = 41.7f;
    fill(c.acc_g);
    // Each wheel array continues the same sequence, so no two members share values.
    for (auto* w : {&c.wheel_slip, &c.wheel_load, &c.tyre_pressure_psi, &c.tyre_wear,
                    &c.tyre_core_temp_c, &c.tyre_temp_inner_c, &c.tyre_temp_middle_c,
                    &c.tyre_temp_outer_c, &c.brake_temp_c, &c.brake_pad_mm, &c.brake_disc_mm,
                    &c.camber_rad, &c.suspension_travel})
        fill(*w);
    fill(c.ride_height_m);
    c.brake_bias = 0.58f;
    c.air_temp_c = 24.0f;
    c.road_temp_c = 31.5f;
    c.tc = 0.2f;
    c.tc_level = 3;
    c.tc_in_action = 0.4f;
    c.abs = 0.3f;
    c.abs_level = 2;
    c.abs_in_action = 0.6f;
    fill(c.damage);
    c.tyres_off_track = 2;
    c.reference_delta_s = -0.347f;
    c.force_feedback = 0.77f;
    c.pit_limiter = true;
    Session& s = r.session;
    s.status = Status::Live;
    s.kind = SessionKind::Superpole;
    s.completed_laps = 5;
    s.total_laps = 12;
    s.position = 3;
    s.current_lap_ms = 45012;
    s.last_lap_ms = 101234;
    s.best_lap_ms = 100999;
    s.session_time_left_ms = 1.5e6f;
    s.current_sector = 1;
    s.last_sector_ms = 33333;
    s.track_position = 0.4567f;
    s.distance_travelled_m = 23456.7f;
    fill(s.car_position_m);
    s.surface_grip = 0.98f;
    s.wind_speed_kmh = 12.0f;
    s.wind_direction_deg = 270.0f;
    s.fuel_per_lap = 2.9f;
    // Holds quotes, so the writer must escape them.
    s.compound = Name("Semislicks (SM) \"quoted\"");
    s.in_pit_lane = true;
    s.tc_cut = 4;
    s.engine_map = 2;
    s.lap_is_valid = false;
    // Positional, so the values follow Fixed's member order; the name has non-ASCII letters.
    r.fixed = Fixed{"ks_bmw_m3_e30", "magione", "", "Jö Räcer", 3, 8200, 62.0f, 2507.0f};
    r.capabilities = assetto_corsa::CAPABILITIES;
    return r;
}

TEST(ReadingJson, round_trips_exactly_and_writes_the_same_text_again) {
    const Reading r = sample();
    const std::string text = r.serialize();
    auto back = deserialize(text);
    ASSERT_TRUE(back) << back.message();
    EXPECT_EQ(*back, r);
    // Writing the read-back copy must give identical text, not just an equal value.
    EXPECT_EQ(back->serialize(), text);
}

TEST(ReadingJson, keys_are_written_in_member_order) {
    const std::string text = sample().serialize();
    EXPECT_EQ(text.rfind("{\"car\":{\"speed_kmh\":", 0), 0u) << text.substr(0, 40);
    // Each key is searched after the previous match, so they must appear in this order. "damage"
    // first occurs as the car's array and last as a capability flag, whose closing braces end the
    // text.
    std::vector<std::string> keys = {"\"car\":",      "\"rpm\":",         "\"damage\":[",
                                     "\"pit_limiter\":", "\"session\":", "\"status\":\"Live\"",
                                     "\"compound\":",   "\"lap_is_valid\":", "\"fixed\":",
                                     "\"track_length_m\":", "\"capabilities\":",
                                     "\"tyre_edge_temps\":", "\"damage\":true}}"};
    std::size_t at = 0;
    for (const auto& k : keys) {
        auto found = text.find(k, at);
        ASSERT_NE(found, std::string::npos) << k;
        at = found + k.size();
    }
    EXPECT_EQ(at, text.size());
}

TEST(ReadingJson, a_non_finite_number_is_written_null_and_refused_on_reading) {
    Reading r = sample();
    r.car.speed_kmh = std::numeric_limits<float>::quiet_NaN();
    r.car.wheel_load[2] = std::numeric_limits<float>::infinity();
    const std::string text = r.serialize();
    EXPECT_NE(text.find("\"speed_kmh\":null"), std::string::npos);
    // The infinite wheel_load[2] sits between other numbers, so it shows as ,null,.
    EXPECT_NE(text.find(",null,"), std::string::npos);
    auto back = deserialize(text);
    ASSERT_FALSE(back);
    // speed_kmh comes before wheel_load, so its null is the one reported.
    EXPECT_EQ(back.message(), "invalid type: null, expected f32");
}

// Applies an edit to the written form of the sample and reads it back.
Result<Reading> read_edited(const std::function<void(json::Value&)>& edit) {
    json::Value v = sample().to_json();
    edit(v);
    return deserialize(json::dump_compact(v));
}

TEST(ReadingJson, bad_or_missing_members_are_refused_with_the_readers_error) {
    struct Case {
        const char* what;
        std::function<void(json::Value&)> edit;
        const char* message;
    };
    // Enum values match only by exact variant name, so lower-case or numeric status is refused;
    // wheel arrays must hold 4 entries and damage 5.
    const Case cases[] = {
        {"no lap_is_valid", [](json::Value& v) { v["session"].erase("lap_is_valid"); },
         "missing field `lap_is_valid`"},
        {"no fixed", [](json::Value& v) { v.erase("fixed"); }, "missing field `fixed`"},
        {"first missing in order",
         [](json::Value& v) {
             // With both removed, the error names rpm, the earlier of the two in member order.
             v["car"].erase("pit_limiter");
             v["car"].erase("rpm");
         },
         "missing field `rpm`"},
        {"lower-case status", [](json::Value& v) { v["session"]["status"] = "live"; },
         "unknown variant `live`, expected one of `Off`, `Replay`, `Live`, `Paused`"},
        {"numbered status", [](json::Value& v) { v["session"]["status"] = 2; },
         "invalid type: integer `2`, expected an enum variant"},
        {"unknown kind", [](json::Value& v) { v["session"]["kind"] = "Endurance"; },
         "unknown variant `Endurance`, expected one of `Unknown`, `Booking`, `Practice`, "
         "`Qualifying`, `Race`, `Hotlap`, `TimeAttack`, `Drift`, `Drag`, `HotStint`, `Superpole`"},
        {"string for f32", [](json::Value& v) { v["car"]["brake"] = "0.5"; },
         "invalid type: string \"0.5\", expected f32"},
        {"fraction for i32", [](json::Value& v) { v["car"]["rpm"] = 7000.5; },
         "invalid type: floating point `7000.5`, expected i32"},
        {"short wheel array", [](json::Value& v) { v["car"]["wheel_slip"].erase(3); },
         "invalid length 3, expected an array of length 4"},
        {"long damage array", [](json::Value& v) { v["car"]["damage"].push_back(1.0); },
         "invalid length 6, expected an array of length 5"},
        {"number for compound", [](json::Value& v) { v["session"]["compound"] = 5; },
         "invalid type: integer `5`, expected a string"},
        {"capability as number", [](json::Value& v) { v["capabilities"]["wind"] = 1; },
         "invalid type: integer `1`, expected a boolean"},
    };
    for (const auto& c : cases) {
        auto r = read_edited(c.edit);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.message(), c.message) << c.what;
    }
}

TEST(ReadingJson, unknown_keys_are_skipped_at_every_level) {
    auto r = read_edited([](json::Value& v) {
        // Extra keys at the top and inside car, session and capabilities, including nested arrays
        // and null, are skipped, and the result equals the untouched sample.
        v["car"]["turbo"] = 1.4;
        v["session"]["weather"] = json::Value::parse(R"({"rain":[1,2,{"x":null}]})");
        v["extra"] = nullptr;
        v["capabilities"]["telepathy"] = "yes";
    });
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(*r, sample());
}

TEST(ReadingJson, duplicate_keys_and_non_objects_are_refused) {
    const std::string text = sample().serialize();
    std::string dup = text;
    // Puts a second rpm just before the first, inside the same car object.
    dup.insert(dup.find("\"rpm\""), "\"rpm\":1,");
    auto r = deserialize(dup);
    ASSERT_FALSE(r);
    EXPECT_NE(r.message().find("duplicate field `rpm`"), std::string::npos) << r.message();
    // A non-object root, a non-object car and text that is not JSON are each refused.
    EXPECT_FALSE(deserialize("[]"));
    EXPECT_FALSE(deserialize("{\"car\":[]}"));
    EXPECT_FALSE(deserialize("not json"));
}

TEST(ReadingJson, compound_is_cut_on_reading) {
    struct Case {
        std::string given;
        std::string kept;
    };
    // The compound keeps at most 32 bytes without splitting a character: 31 a's plus a 2-byte
    // UTF-8 character make 33, and a cut at 32 would split it, so only the 31 a's stay.
    const Case cases[] = {
        {"", ""},
        {std::string(40, 'a'), std::string(32, 'a')},
        {std::string(31, 'a') + "\xC3\xA9", std::string(31, 'a')},
    };
    for (const auto& c : cases) {
        auto r = read_edited([&](json::Value& v) { v["session"]["compound"] = c.given; });
        ASSERT_TRUE(r) << r.message();
        EXPECT_EQ(r->session.compound.view(), c.kept);
    }
}

}  // namespace
}  // namespace ac_core::games::reading
