// The live state's running counters are the engineer's own statistics; these are the counting
// rules the telemetry thread relies on, checked on that one record.
#include <gtest/gtest.h>

#include "core/engineer.hpp"

namespace {

using ac_core::config::AppConfig;
using ac_core::engineer::Engineer;
using ac_core::games::reading::Reading;

// The same counting rules are checked on the Engineer's stats through observe. After 600 clipping
// frames, the 601st must leave the total below 600, with clip frames never above the total.
TEST(EngineerCounters, frame_counters_restart_past_six_hundred) {
    Engineer e{AppConfig::defaults()};
    Reading r;
    r.car.force_feedback = 1.0f;
    r.car.speed_kmh = 35;
    for (int i = 0; i < 600; ++i) e.observe(r);
    EXPECT_EQ(e.stats.total_frames, 600u);
    EXPECT_EQ(e.stats.ffb_clip_frames, 600u);
    e.observe(r);
    EXPECT_LT(e.stats.total_frames, 600u);
    EXPECT_LE(e.stats.ffb_clip_frames, e.stats.total_frames);
    EXPECT_EQ(e.stats.coast_frames, 0u);
}

TEST(EngineerCounters, fuel_use_is_kept_per_lap_and_the_game_figure_wins) {
    Engineer e{AppConfig::defaults()};
    Reading r;
    r.car.fuel_litres = 50;
    r.session.completed_laps = 0;
    // The first observation of a full tank counts as a refuel, so no use is recorded yet.
    e.observe(r);
    EXPECT_TRUE(e.stats.fuel_used.empty());
    r.session.completed_laps = 1;
    r.car.fuel_litres = 47;
    e.observe(r);
    r.session.completed_laps = 2;
    // Lap two arrives with the tank still at 47, and the 3 litres used on lap one become the first
    // entry.
    e.observe(r);
    ASSERT_FALSE(e.stats.fuel_used.empty());
    EXPECT_FLOAT_EQ(e.stats.fuel_used.front(), 3.0f);
    r.session.fuel_per_lap = 2.0f;
    // The game's per-lap figure of 2 replaces the measured 3: 47 / 2 = 23.5.
    e.observe(r);
    EXPECT_FLOAT_EQ(e.stats.fuel_laps_left, 23.5f);
}

TEST(EngineerCounters, tyre_life_from_wear_per_lap_on_the_set) {
    Engineer e{AppConfig::defaults()};
    Reading r;
    r.capabilities.tyre_wear = true;
    r.car.speed_kmh = 100;
    r.car.tyre_wear = {99, 99, 99, 99};
    r.session.completed_laps = 1;
    // The first wear reading starts the set. Front-left then loses 2 per lap over two laps, giving
    // 5 laps left; a wheel whose wear never changes reports -1.
    e.observe(r);
    r.car.tyre_wear = {97, 99, 99, 99};
    r.session.completed_laps = 2;
    e.observe(r);
    r.car.tyre_wear = {95, 99, 99, 99};
    r.session.completed_laps = 3;
    e.observe(r);
    EXPECT_EQ(e.stats.laps_on_set, 2u);
    EXPECT_FLOAT_EQ(e.stats.laps_left[0], 5.0f);
    EXPECT_EQ(e.stats.laps_left[1], -1.0f);
}

TEST(EngineerCounters, lock_ups_and_rake) {
    Engineer e{AppConfig::defaults()};
    Reading r;
    r.car.speed_kmh = 31;
    r.car.brake = 0.11f;
    r.car.wheel_slip = {0.2f, 0, 0, 0};
    // At 31 km/h and brake 0.11, slip of 0.2 counts no lock-up, while 0.21 counts one frame.
    e.observe(r);
    EXPECT_EQ(e.stats.front_lock_frames, 0u);
    r.car.wheel_slip = {0.21f, 0, 0, 0};
    e.observe(r);
    EXPECT_EQ(e.stats.front_lock_frames, 1u);

    Engineer k{AppConfig::defaults()};
    Reading rake;
    rake.capabilities.ride_height = true;
    rake.car.speed_kmh = 70;
    rake.car.ride_height_m = {0.050f, 0.060f};
    k.observe(rake);
    // A 10 mm gap sets the rake to 10; a following 20 mm gap moves it only to 10.2.
    EXPECT_NEAR(k.stats.rake_low_mm, 10.0f, 1e-3f);
    rake.car.ride_height_m = {0.050f, 0.070f};
    k.observe(rake);
    EXPECT_NEAR(k.stats.rake_low_mm, 10.2f, 1e-3f);
}

}  // namespace
