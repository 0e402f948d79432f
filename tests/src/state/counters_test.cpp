/*
 * Tests Counters, the running statistics that update feeds one Reading at a time with the app
 * settings. Each test builds a fresh Counters and checks one group of rules: tick steps, the
 * 600-tick restart, per-lap fuel use, tyre life from wear per stint lap, front lock-ups,
 * understeer runs and rake.
 */
#include "src/state/counters.hpp"

#include <gtest/gtest.h>

namespace {

using ac_core::games::reading::Reading;
using kerbwright::state::Counters;

TEST(EngineerCounters, a_sample_counts_its_interval_in_ticks) {
    // The cases pin a floor of one tick, even for a zero interval, and 60 ticks for a five-second
    // gap.
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {{16, 1}, {500, 30}, {5000, 60}, {0, 1}, {25, 2}};
    for (auto [rate, ticks] : cases) EXPECT_EQ(Counters::tick_step(rate), ticks) << rate;
}

TEST(EngineerCounters, tick_counters_restart_past_six_hundred) {
    Counters c;
    ac_core::config::AppConfig s;
    Reading r;
    r.car.force_feedback = 1.0f;
    r.car.speed_kmh = 35;
    // Force feedback at 1.0 and 35 km/h counts every tick as clipping, so the ratio is 1. The
    // 601st update then resets every counter to zero.
    for (int i = 0; i < 600; ++i) c.update(r, s);
    EXPECT_EQ(c.ticks, 600u);
    EXPECT_EQ(c.clip_ticks, 600u);
    EXPECT_EQ(c.clipping(), 1.0f);
    c.update(r, s);
    EXPECT_EQ(c.ticks, 0u);
    EXPECT_EQ(c.clip_ticks, 0u);
    EXPECT_EQ(c.coast_ticks, 0u);
    EXPECT_EQ(c.clipping(), 0.0f);
}

TEST(EngineerCounters, fuel_use_is_kept_per_lap_and_the_game_figure_wins) {
    Counters c;
    ac_core::config::AppConfig s;
    Reading r;
    r.car.fuel_litres = 50;
    r.session.completed_laps = 0;
    c.update(r, s);  // first change: the tank is compared with 0, a refuel
    EXPECT_TRUE(c.fuel_used_per_lap.empty());
    r.session.completed_laps = 1;
    r.car.fuel_litres = 47;
    c.update(r, s);
    r.session.completed_laps = 2;
    c.update(r, s);  // used exactly 0
    EXPECT_EQ(c.fuel_used_per_lap, std::vector<float>{3.0f});
    // Laps left is the tank divided by the average use, 47 / 3. Once the game gives a per-lap
    // figure of 2, it becomes 47 / 2 = 23.5.
    EXPECT_FLOAT_EQ(c.fuel_laps_left, 47.0f / 3.0f);
    r.session.fuel_per_lap = 2.0f;
    c.update(r, s);
    EXPECT_FLOAT_EQ(c.fuel_laps_left, 23.5f);
}

TEST(EngineerCounters, tyre_life_from_wear_per_stint_lap) {
    Counters c;
    ac_core::config::AppConfig s;  // warning 96, critical 85
    Reading r;
    r.capabilities.tyre_wear = true;
    r.car.speed_kmh = 100;
    r.car.tyre_wear = {99, 99, 99, 99};
    r.session.completed_laps = 1;
    c.update(r, s);  // first change starts the stint
    r.car.tyre_wear = {97, 99, 99, 99};
    r.session.completed_laps = 2;
    c.update(r, s);
    r.car.tyre_wear = {95, 99, 99, 99};
    r.session.completed_laps = 3;
    c.update(r, s);
    EXPECT_EQ(c.stint_laps, 2u);
    // Front-left wear falls 2 per stint lap; from 95 down to the critical 85 is 10, and 10 / 2
    // gives 5 laps.
    EXPECT_FLOAT_EQ(c.tyre_laps_left[0], 5.0f);
    EXPECT_EQ(c.tyre_laps_left[1], -1.0f);  // no measurable wear: unchanged
}

TEST(EngineerCounters, lockups_understeer_and_rake) {
    Counters c;
    ac_core::config::AppConfig s;
    Reading r;
    r.car.speed_kmh = 31;
    // At 31 km/h and brake 0.11, slip of 0.2 does not count as a lock-up, but 0.21 does.
    r.car.brake = 0.11f;
    r.car.wheel_slip = {0.2f, 0, 0, 0};
    c.update(r, s);
    EXPECT_EQ(c.front_lock_ticks, 0u);
    r.car.wheel_slip = {0.21f, 0, 0, 0};
    c.update(r, s);
    EXPECT_EQ(c.front_lock_ticks, 1u);

    Counters u;
    Reading turn;
    turn.car.speed_kmh = 80;
    turn.car.steer_angle = 0.3f;
    turn.car.wheel_slip = {0.3f, 0.3f, 0.1f, 0.1f};
    turn.car.throttle = 0.5f;
    // Front slip above rear, while steering and on throttle at 80 km/h, builds a run of 30. A slow
    // sample clears it and its peak to zero. After a 45-sample run, the slow sample leaves the run
    // at 45.
    for (int i = 0; i < 30; ++i) u.update(turn, s);
    EXPECT_EQ(u.understeer_run, 30u);
    Reading slow;
    slow.car.speed_kmh = 40;
    u.update(slow, s);
    EXPECT_EQ(u.understeer_run, 0u);
    EXPECT_EQ(u.understeer_peak_deg, 0.0f);
    for (int i = 0; i < 45; ++i) u.update(turn, s);
    u.update(slow, s);
    EXPECT_EQ(u.understeer_run, 45u);

    Counters k;
    Reading rake;
    rake.capabilities.ride_height = true;
    rake.car.speed_kmh = 70;
    rake.car.ride_height_m = {0.050f, 0.060f};
    k.update(rake, s);
    // A rear-minus-front gap of 10 mm sets the figure to 10. A second sample with a 20 mm gap
    // moves it only to 10.2, one percent of the way.
    EXPECT_NEAR(k.rake_slow_mm, 10.0f, 1e-3f);
    rake.car.ride_height_m = {0.050f, 0.070f};
    k.update(rake, s);
    EXPECT_NEAR(k.rake_slow_mm, 10.2f, 1e-3f);
}

}  // namespace
