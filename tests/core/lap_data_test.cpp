/*
 * Tests the LapData file format. to_text writes pretty JSON with keys in a fixed order, from_text
 * and from_json read it back strictly, and the round trip must give an equal lap. sample_lap fills
 * many fields with values other than their defaults. without removes keys from that lap's JSON to
 * show which keys are optional, which are required, and how errors are worded.
 */
#include "core/lap_data.hpp"

#include <gtest/gtest.h>

#include "core/lap_trace.hpp"

using namespace ac_core;
using analyzer::LapData;

namespace {

// Values differ from the defaults so that round-trip equality tests each field. The trace has
// three points, each given wheel slip, 7000 + i rpm and x.
LapData sample_lap() {
    LapData l;
    l.lap_number = 3;
    l.lap_time_ms = 107123;
    l.sectors = {35000, 36000, 36123};
    l.valid = true;
    l.car_model = "ks_ferrari_488_gt3";
    l.track_name = "monza";
    l.track_length_m = 5793.0f;
    l.save_date = "2025-03-07";
    l.timestamp = "14:05:09";
    l.air_temp = 24.5f;
    l.avg_pressure = 27.3f;
    l.pressure_deviation = 0.4f;
    l.avg_tyre_temp = {80.1f, 81.2f, 78.3f, 79.4f};
    l.damper_histograms[2] = {10.0f, 20.0f, 30.0f, 40.0f};
    l.radar_stats = {0.9f, 0.5f, 1.0f, 0.92f};
    l.telemetry_trace = kw_test::trace(3, [](int i, auto& p) {
        p.detail.wheel_slip = {0.1f, 0.2f, -0.3f, 0.4f};
        p.rpms = 7000 + i;
        p.x = 1.5f;
    });
    l.bounds_max_x = 1.5f;
    return l;
}

// Drops one key of the object reached through `path`.
std::string without(const LapData& lap, std::vector<std::string> keys, bool in_point = false) {
    // With in_point set, the keys are erased from the first telemetry point instead of the
    // top-level object. Every listed key is erased.
    auto v = lap.to_json();
    auto& target = in_point ? v["telemetry_trace"][0] : v;
    for (const auto& k : keys) target.erase(k);
    return json::dump_pretty(v);
}

// Besides equality, this checks key order and the pretty layout: the text opens with "{\n  " and
// has no final newline.
TEST(LapData, written_and_read_back_is_equal_with_keys_in_table_order) {
    auto lap = sample_lap();
    auto text = lap.to_text();
    auto back = LapData::from_text(text);
    ASSERT_TRUE(back) << back.message();
    EXPECT_EQ(*back, lap);
    EXPECT_LT(text.find("\"lap_number\""), text.find("\"lap_time_ms\""));
    EXPECT_LT(text.find("\"telemetry_trace\""), text.find("\"bounds_min_x\""));
    EXPECT_EQ(text.substr(0, 4), "{\n  ");
    EXPECT_NE(text.back(), '\n');
}

// All of these keys may be absent. Track length then reads as 0, the pressures as empty, and the
// histograms as zeros.
TEST(LapData, optional_keys_take_their_defaults) {
    auto lap = sample_lap();
    auto back = LapData::from_text(without(
        lap, {"track_length_m", "track_length_measured", "from_file", "avg_pressure",
              "pressure_deviation", "avg_wheels_pressure", "avg_tyre_temp_i", "avg_tyre_temp_m",
              "avg_tyre_temp_o", "avg_brake_temp", "avg_ride_height", "damper_histograms"}));
    ASSERT_TRUE(back) << back.message();
    EXPECT_EQ(back->track_length_m, 0.0f);
    EXPECT_FALSE(back->avg_pressure);
    EXPECT_FALSE(back->pressure_deviation);
    EXPECT_EQ(back->damper_histograms[2][3], 0.0f);
}

// x, y, rpms and detail may be missing from a point, giving zeros and a detail marked as not
// measured.
TEST(LapData, an_old_point_reads_with_zeros_and_unmeasured_detail) {
    auto back = LapData::from_text(without(sample_lap(), {"x", "y", "rpms", "detail"}, true));
    ASSERT_TRUE(back) << back.message();
    const auto& p = back->telemetry_trace[0];
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.rpms, 0);
    EXPECT_FALSE(p.detail.measured);
    EXPECT_EQ(p.detail.wheel_slip[3], 0.0f);
}

// A required key missing at top level, in a point or in a point's detail names that field. The
// duplicate is inserted into the text because a Value cannot hold the same key twice.
TEST(LapData, reading_failures_name_what_is_wrong) {
    auto lap = sample_lap();
    auto bad_detail = lap.to_json();
    bad_detail["telemetry_trace"][0]["detail"].erase("road_temp_c");
    auto twice = lap.to_text();
    twice.insert(twice.find("\"valid\""), "\"valid\": false,\n  ");
    auto fraction = lap.to_json();
    fraction["lap_number"] = 1.5;
    auto short_sectors = lap.to_json();
    short_sectors["sectors"] = {1, 2};
    auto null_speed = lap.to_json();
    null_speed["max_speed"] = nullptr;

    struct Case {
        std::string text;
        std::string message;
    };
    // An empty expected message matches any text, so the fraction and short-sectors cases check
    // only that reading fails. The null case must mention null.
    for (const auto& c : std::vector<Case>{
             {without(lap, {"max_speed"}), "missing field `max_speed`"},
             {without(lap, {"gear"}, true), "missing field `gear`"},
             {json::dump_pretty(bad_detail), "missing field `road_temp_c`"},
             {twice, "duplicate field `valid`"},
             {json::dump_pretty(fraction), ""},
             {json::dump_pretty(short_sectors), ""},
             {json::dump_pretty(null_speed), "null"},
         }) {
        auto r = LapData::from_text(c.text);
        ASSERT_FALSE(r) << c.message;
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
    }
}

// Unknown keys at the top level, inside radar_stats and inside a point's detail are skipped, and
// the result still equals the sample.
TEST(LapData, unknown_keys_anywhere_are_skipped) {
    auto v = sample_lap().to_json();
    v["turbo"] = {{"deep", {1, 2, 3}}};
    v["radar_stats"]["extra"] = "x";
    v["telemetry_trace"][1]["detail"]["new_channel"] = nullptr;
    auto back = LapData::from_json(v);
    ASSERT_TRUE(back) << back.message();
    EXPECT_EQ(*back, sample_lap());
}

// An empty pressure is written as null rather than left out, and reads back as empty.
TEST(LapData, no_pressure_is_written_as_null_and_reads_back_as_none) {
    auto lap = sample_lap();
    lap.avg_pressure.reset();
    lap.pressure_deviation.reset();
    auto text = lap.to_text();
    EXPECT_NE(text.find("\"avg_pressure\": null"), std::string::npos);
    auto back = LapData::from_text(text);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->avg_pressure);
}

// Writing a NaN figure does not fail; the refusal comes only when the text is read back.
TEST(LapData, a_non_finite_figure_does_not_read_back) {
    auto lap = sample_lap();
    lap.max_speed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(LapData::from_text(lap.to_text()));
}

}  // namespace
