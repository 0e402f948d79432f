/*
 * Tests the engineer's running statistics and the one-second gate, each through a `Scenario` that
 * feeds a quiet sample every 16 ms. Each test alters one field of the reading, feeds samples with
 * `run` or `sample`, and checks `engineer.stats` or the returned recommendations. The tests cover
 * how frames are counted and weighted, when the window restarts, how laps, fuel and tread are
 * tracked, and how tyre edge spread and rake are smoothed.
 */
#include <gtest/gtest.h>

#include "tests/core/engineer/scenario.hpp"

namespace ac_core::engineer::testing {
namespace {

TEST(EngineerStats, frame_weight_follows_the_update_rate) {
    struct Row {
        std::uint64_t rate_ms;
        std::uint32_t weight;
    };
    // The expected weights fit the update rate divided by 16 ms, rounded: 50 gives 3 and 25 gives
    // 2. The weight is never below 1 (5 ms gives 1) and never above 60 (1000 and 5000 ms both give
    // 60).
    for (Row row : {Row{16, 1}, Row{50, 3}, Row{5, 1}, Row{25, 2}, Row{1000, 60}, Row{5000, 60}}) {
        Scenario s;
        s.engineer.settings.update_rate = row.rate_ms;
        EXPECT_EQ(s.engineer.frame_weight(), row.weight) << row.rate_ms << " ms";
        s.reading.car.throttle = 0;
        s.run(2);
        // With no throttle, each of the two samples adds the whole frame weight to the coast
        // count.
        EXPECT_EQ(s.engineer.stats.coast_frames, 2 * row.weight);
    }
}

TEST(EngineerStats, the_601st_frame_restarts_the_window_before_the_rules_see_it) {
    Scenario s;
    s.reading.car.throttle = 0;  // coasting the whole time
    s.run(600);
    EXPECT_EQ(s.engineer.stats.total_frames, 600u);
    EXPECT_EQ(s.engineer.stats.coast_frames, 600u);
    // After 600 samples of coasting, a rule fires on the full window.
    EXPECT_FALSE(s.engineer.analyze_live(s.reading.car, s.reading.session).empty());
    // The 601st sample clears the counters before the rules run, so an empty window yields no
    // advice.
    const auto out = s.sample();
    EXPECT_EQ(s.engineer.stats.total_frames, 0u);
    EXPECT_EQ(s.engineer.stats.coast_frames, 0u);
    EXPECT_TRUE(out.empty());
}

TEST(EngineerStats, compound_family_by_name) {
    struct Row {
        const char* name;
        const char* family;
    };
    // Both English names and names with bare markers such as "wet_tyre" sort into families. An
    // empty or unknown name falls back to Racing.
    for (Row row : {Row{"SemiSlick", "Street"}, Row{"Street 90s", "Street"}, Row{"ECO", "Street"},
                    Row{"Super Sport", "Street"}, Row{"Rain", "Wet"}, Row{"wet_tyre", "Wet"},
                    Row{"Soft", "Racing"}, Row{"", "Racing"}, Row{"\xff\xfewet", "Racing"}})
        EXPECT_EQ(compound_family(row.name), row.family) << row.name;
}

TEST(EngineerStats, first_sample_starts_a_set_without_fuel_use) {
    Scenario s;
    s.reading.capabilities.tyre_wear = true;
    s.reading.car.tyre_wear = {99, 98, 97, 96};
    s.sample();
    const EngineerStats& st = s.engineer.stats;
    EXPECT_EQ(st.last_completed_laps, 0);
    // The tank in `quiet_reading` holds 50 litres, so the first lap starts from that figure.
    EXPECT_EQ(st.lap_start_fuel, 50.0f);
    EXPECT_TRUE(st.fuel_used.empty());
    EXPECT_EQ(st.wear_reference, (std::array<float, 4>{99, 98, 97, 96}));
    EXPECT_EQ(st.laps_on_set, 0u);
}

// Drives `laps` laps, the tank and the tread going down by the given amounts each lap.
void drive_laps(Scenario& s, int laps, float fuel_per_lap, float wear_per_lap) {
    // Each lap takes 11 samples: 10 on track, then one with the lap counter, fuel and tread
    // already moved on.
    for (int lap = 0; lap < laps; ++lap) {
        s.run(10);
        s.reading.session.completed_laps += 1;
        s.reading.car.fuel_litres -= fuel_per_lap;
        for (float& w : s.reading.car.tyre_wear) w -= wear_per_lap;
        s.sample();
    }
}

TEST(EngineerStats, laps_left_on_the_tyres_at_the_current_rate) {
    Scenario s;
    s.reading.capabilities.tyre_wear = true;
    drive_laps(s, 2, 3.0f, 1.0f);
    const EngineerStats& st = s.engineer.stats;
    EXPECT_EQ(st.laps_on_set, 2u);
    // After two laps the tread is at 98. With a 1-per-lap loss and 85 as the limit this test
    // implies, each tyre has 13 laps left.
    for (float left : st.laps_left) EXPECT_NEAR(left, 13.0f, 1e-4);  // (98 - 85) / 1
}

TEST(EngineerStats, fuel_use_of_the_last_three_laps_makes_the_estimate) {
    Scenario s;
    drive_laps(s, 1, 2.0f, 0);
    drive_laps(s, 1, 3.0f, 0);
    drive_laps(s, 1, 4.0f, 0);
    drive_laps(s, 1, 5.0f, 0);
    const EngineerStats& st = s.engineer.stats;
    // The tank goes 50, 48, 45, 41, 36, and only the last three lap figures are kept.
    EXPECT_EQ(st.fuel_used, (std::vector<float>{3.0f, 4.0f, 5.0f}));
    // The average of 3, 4 and 5 is 4, and 36 litres / 4 gives 9 laps.
    EXPECT_NEAR(st.fuel_laps_left, 36.0f / 4.0f, 1e-4);

    // The game's own estimate wins over the engineer's.
    s.reading.session.fuel_per_lap = 2.0f;
    s.sample();
    // The same 36 litres at the game's 2 litres per lap gives 18 laps.
    EXPECT_NEAR(st.fuel_laps_left, 18.0f, 1e-4);

    // Fuel added in the pits starts the record again.
    s.reading.session.fuel_per_lap = 0;
    s.reading.car.fuel_litres = 80;
    s.reading.session.completed_laps += 1;
    s.sample();
    EXPECT_TRUE(st.fuel_used.empty());
    EXPECT_EQ(st.fuel_laps_left, 0.0f);
}

TEST(EngineerStats, a_lap_completed_at_walking_pace_starts_a_fresh_set) {
    Scenario s;
    s.reading.capabilities.tyre_wear = true;
    drive_laps(s, 2, 0, 1.0f);
    // A lap counted at 5 km/h is taken as a stop, so the tread count starts over from the current
    // wear.
    s.reading.car.speed_kmh = 5;
    s.reading.session.completed_laps += 1;
    s.sample();
    EXPECT_EQ(s.engineer.stats.laps_on_set, 0u);
    EXPECT_EQ(s.engineer.stats.wear_reference, s.reading.car.tyre_wear);
}

TEST(EngineerStats, a_short_burst_of_over_rotation_is_forgotten_in_slow_corners) {
    Scenario s;
    s.reading.car.wheel_slip = {0.3f, 0, 0, 0};
    s.reading.car.steer_angle = -0.4f;
    s.run(20);
    EXPECT_EQ(s.engineer.stats.overdrive_frames, 20u);
    // The expected excess is 0.25 rad, turned into degrees.
    EXPECT_NEAR(s.engineer.stats.max_excess_deg, 0.25f * 57.2958f, 1e-3);
    s.reading.car.speed_kmh = 35;
    // At 35 km/h the over-rotation counts are dropped. The 20 frames stay counted as understeer.
    s.sample();
    EXPECT_EQ(s.engineer.stats.overdrive_frames, 0u);
    EXPECT_EQ(s.engineer.stats.max_excess_deg, 0.0f);
    EXPECT_EQ(s.engineer.stats.understeer_frames, 20u);
}

TEST(EngineerStats, edge_spread_is_smoothed_in_corners_only) {
    Scenario s;
    s.reading.capabilities.tyre_edge_temps = true;
    // Without lateral load no camber frame is counted, even though the edges differ.
    s.run(5);  // straight line: nothing counted
    EXPECT_EQ(s.engineer.stats.camber_frames, 0u);
    // A lateral load of 0.8 g makes the sample count as a corner. Inner 88 minus outer 82 gives a
    // spread of 6.
    s.reading.car.acc_g[0] = -0.8f;
    s.sample();
    EXPECT_EQ(s.engineer.stats.edge_spread[0], 6.0f);  // the first spread is taken whole
    s.reading.car.tyre_temp_inner_c[0] = 98;           // spread 16
    s.sample();
    // Later spreads are blended 98 % old and 2 % new: 6 × 0.98 + 16 × 0.02.
    EXPECT_NEAR(s.engineer.stats.edge_spread[0], 6.0f * 0.98f + 16.0f * 0.02f, 1e-5);
    EXPECT_EQ(s.engineer.stats.camber_frames, 2u);
}

TEST(EngineerStats, rake_is_smoothed_per_speed_band) {
    Scenario s;
    s.reading.capabilities.ride_height = true;
    s.reading.car.speed_kmh = 70;
    s.sample();
    // Rear 0.08 m minus front 0.05 m gives 30 mm in the low band at 70 km/h.
    EXPECT_NEAR(s.engineer.stats.rake_low_mm, 30.0f, 1e-3);
    s.reading.car.ride_height_m = {0.05f, 0.06f};
    s.sample();
    // The new rake of 10 mm is blended with the old 30 mm at the same 98/2 weights.
    EXPECT_NEAR(s.engineer.stats.rake_low_mm, 30.0f * 0.98f + 10.0f * 0.02f, 1e-3);
    EXPECT_EQ(s.engineer.stats.rake_high_mm, 0.0f);
    s.reading.car.speed_kmh = 120;  // between the bands
    s.sample();
    // At 120 km/h the sample lands in neither band, so the high-band value stays at 0.
    EXPECT_EQ(s.engineer.stats.rake_high_mm, 0.0f);
}

TEST(EngineerGate, a_condition_must_hold_a_whole_second) {
    Scenario s;
    s.reading.car.tyre_pressure_psi[0] = 30;
    // A front-left pressure of 30 psi must hold a whole second. The 63rd sample is only 992 ms
    // after the first, so no advice comes yet.
    EXPECT_TRUE(s.run(63).empty());  // 62 steps of 16 ms: 992 ms
    // The 64th sample is 1008 ms in and crosses the second, so exactly one recommendation comes
    // out.
    EXPECT_EQ(s.sample().size(), 1u);
}

}  // namespace
}  // namespace ac_core::engineer::testing
