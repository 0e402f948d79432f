/*
 * Tests the demo source. circuit() gives a fixed planned lap of 1024 samples. reading(t, game)
 * derives telemetry at t seconds from it, stretching each lap n by pace(n). It also reports lap
 * statistics, braking that changes from lap to lap, and fixed car and track names for each game.
 * track_data, road and installed_car are checked against the same circuit and against a scratch
 * game folder.
 */
#include "src/demo.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kerbwright::demo::circuit;
using kerbwright::demo::pace;
using kerbwright::demo::reading;

TEST(DemoCircuit, without_the_game_it_is_the_synthetic_circuit) {
    const auto& c = circuit();
    EXPECT_EQ(c.track, "demo_circuit");
    EXPECT_EQ(c.track_name, "Demo Circuit");
    EXPECT_EQ(c.car, "demo_gt3");
    EXPECT_EQ(c.length, 4310.0f);
    ASSERT_EQ(c.samples.size(), 1024u);
    float perimeter = 0;
    for (std::size_t k = 0; k < 1024; ++k) {
        const auto& a = c.samples[k];
        const auto& b = c.samples[(k + 1) % 1024];
        // The index wraps at 1024, so the last sample joins the first and the sum is the length of
        // the closed loop.
        perimeter += std::hypot(b.x - a.x, b.y - a.y);
    }
    EXPECT_NEAR(perimeter, 4310.0f, 1.0f);
    EXPECT_GT(c.duration, 60.0f);
    EXPECT_LT(c.duration, 150.0f);
}

TEST(DemoCircuit, planned_lap_stays_within_the_car_model) {
    const auto& c = circuit();
    float last_time = -1;
    int braking = 0;
    for (const auto& p : c.samples) {
        EXPECT_GE(p.gear, 1);
        EXPECT_LE(p.gear, 6);
        EXPECT_GE(p.rpm, 4100);
        EXPECT_LE(p.rpm, 8200);
        EXPECT_LE(p.speed, 73.0f);
        EXPECT_GT(p.time, last_time);
        last_time = p.time;
        for (float w : p.work) EXPECT_LE(w, 1.6f);
        // Throttle and brake are never applied together.
        EXPECT_TRUE(p.throttle == 0.0f || p.brake == 0.0f);
        braking += p.brake > 0.9f;
    }
    EXPECT_GT(braking, 0) << "the lap needs heavy braking for the lock-up advice";
    // The lap ends after its last sample.
    EXPECT_GT(c.duration, c.samples.back().time);
}

TEST(DemoReading, first_lap_is_slower_and_reports_no_lap_times) {
    const auto& c = circuit();
    // The first lap is 4.1 % slower than the planned lap.
    float first = c.duration * 1.041f;
    // Half a second before that lap ends, no lap has been completed, so the lap fields stay 0.
    auto r = reading(first - 0.5f, "assetto_corsa");
    EXPECT_EQ(r.session.completed_laps, 0);
    EXPECT_EQ(r.session.last_lap_ms, 0);
    EXPECT_EQ(r.session.best_lap_ms, 0);
    EXPECT_EQ(r.session.fuel_per_lap, 0.0f);
    auto after = reading(first + 0.5f, "assetto_corsa");
    EXPECT_EQ(after.session.completed_laps, 1);
    // The last lap time is the first lap's seconds times 1000, truncated.
    EXPECT_EQ(after.session.last_lap_ms, static_cast<std::int32_t>(first * 1000.0f));
    EXPECT_EQ(after.session.fuel_per_lap, 2.94f);
    // The position has wrapped to the start of the next lap.
    EXPECT_LT(after.session.track_position, 0.01f);
}

TEST(DemoReading, after_four_laps_the_best_is_the_planned_lap) {
    const auto& c = circuit();
    float t = 0;
    // The lap start time adds up each lap's planned duration scaled by pace(n).
    for (std::uint64_t n = 0; n < 4; ++n) t += c.duration * pace(n);
    auto r = reading(t + 1.0f, "assetto_corsa");
    EXPECT_EQ(r.session.completed_laps, 4);
    // One of the first four laps runs at pace 1, so the best lap equals the planned duration.
    EXPECT_EQ(r.session.best_lap_ms, static_cast<std::int32_t>(c.duration * 1000.0f));
}

TEST(DemoReading, braking_is_softer_early_on_off_pace_laps_and_locks_from_lap_six) {
    const auto& c = circuit();
    // First heavy braking point in the first 45 % of the lap.
    std::size_t k = 0;
    while (k < 460 && c.samples[k].brake <= 0.9f) ++k;
    ASSERT_LT(k, 460u);
    auto at_lap = [&](std::uint64_t lap) {
        float t = 0;
        for (std::uint64_t n = 0; n < lap; ++n) t += c.duration * pace(n);
        // Aim a little after the point's time so the wander still lands on it.
        for (float dt = 0; dt < 1.0f; dt += 0.002f) {
            auto r = reading(t + (c.samples[k].time + dt) * pace(lap), "assetto_corsa");
            // Position times 1024 truncates to the sample index, so this finds the reading that
            // lands on sample k.
            if (static_cast<std::size_t>(r.session.track_position * 1024.0f) == k) return r;
        }
        // The fallback reading keeps the lambda returning a value after the failure.
        ADD_FAILURE() << "never landed on point " << k;
        return reading(0, "assetto_corsa");
    };
    auto soft = at_lap(1);   // factor 1.012
    auto plain = at_lap(3);  // factor 1.0
    EXPECT_NEAR(plain.car.brake, std::min(c.samples[k].brake, 1.0f), 1e-4f);
    // On lap 1 the brake is divided by the 1.012 pace, scaled by 0.84 and capped at 1.
    EXPECT_NEAR(soft.car.brake, std::min(c.samples[k].brake / 1.012f * 0.84f, 1.0f), 1e-4f);
    EXPECT_LT(plain.car.wheel_slip[0], 0.5f);
    auto locked = at_lap(6);
    // From lap 6, wheels 0 and 1 report fixed slip values.
    EXPECT_EQ(locked.car.wheel_slip[0], 0.83f);
    EXPECT_EQ(locked.car.wheel_slip[1], 0.77f);
}

TEST(DemoReading, clocks_and_positions_stay_in_range) {
    auto late = reading(45 * 60 + 30, "assetto_corsa");
    // 45 min 30 s lies past the end of the session, so the time left is held at 0.
    EXPECT_EQ(late.session.session_time_left_ms, 0.0f);
    EXPECT_GT(late.session.completed_laps, 20);
    for (float t = 0; t < 400; t += 0.37f) {
        auto r = reading(t, "assetto_corsa");
        ASSERT_LT(r.session.track_position, 1.0f);
        ASSERT_GE(r.session.track_position, 0.0f);
        ASSERT_GE(r.session.current_sector, 0);
        ASSERT_LE(r.session.current_sector, 2);
    }
    auto start = reading(-5, "assetto_corsa");
    // A negative time lies before the start, so the current lap time is 0.
    EXPECT_EQ(start.session.current_lap_ms, 0);
    EXPECT_EQ(start.fixed.car_model, "demo_gt3");
    EXPECT_EQ(start.fixed.track, "demo_circuit");
    EXPECT_EQ(start.fixed.driver_name, "Demo Driver");
    EXPECT_TRUE(start.capabilities.tyre_wear);
}

TEST(DemoReading, for_competizione_it_names_its_car_and_track) {
    // For this game name the capabilities change, and every value without a capability reads 0.
    auto r = reading(200, "assetto_corsa_competizione");
    EXPECT_EQ(r.fixed.car_model, "mercedes_amg_gt3_evo");
    EXPECT_EQ(r.fixed.track, "spa");
    EXPECT_TRUE(r.capabilities.sectors);
    EXPECT_TRUE(r.capabilities.damage);
    EXPECT_FALSE(r.capabilities.tyre_wear);
    EXPECT_FALSE(r.capabilities.tyre_edge_temps);
    EXPECT_EQ(r.car.tyre_wear[0], 0.0f);
    EXPECT_EQ(r.car.tyre_temp_inner_c[2], 0.0f);
    EXPECT_EQ(r.session.surface_grip, 0.0f);
    EXPECT_GT(r.car.tyre_core_temp_c[0], 50.0f);
}

TEST(DemoReading, elapsed_time_never_goes_below_zero) {
    using namespace std::chrono;
    auto t0 = steady_clock::time_point{} + seconds(100);
    // Elapsed time is held at 0 when the end lies before the start. 2500 ms gives 2.5 s.
    EXPECT_EQ(kerbwright::demo::elapsed_seconds(t0, t0 - seconds(1)), 0.0f);
    EXPECT_FLOAT_EQ(kerbwright::demo::elapsed_seconds(t0, t0 + milliseconds(2500)), 2.5f);
}

}  // namespace

namespace {

TEST(DemoCircuit, track_data_and_road_follow_the_planned_lap) {
    auto t = kerbwright::demo::track_data();
    auto r = kerbwright::demo::road();
    EXPECT_EQ(t.folder, "the demo");
    ASSERT_EQ(t.line.size(), 1024u);
    ASSERT_EQ(r.points.size(), 1024u);
    EXPECT_EQ(r.side, 1);
    const auto& c = kerbwright::demo::circuit();
    EXPECT_EQ(t.line[10].x, c.samples[10].x);
    // The circuit's 2D y becomes the track line's z.
    EXPECT_EQ(t.line[10].z, c.samples[10].y);
    // The line's height is a constant 45.
    EXPECT_FLOAT_EQ(t.line[0].y, 45.0f);
    for (std::size_t k = 0; k < 1024; ++k) {
        ASSERT_TRUE(r.widths[k].present);
        // At every point, the second width is 95 % of the first.
        EXPECT_FLOAT_EQ(r.widths[k].second, 0.95f * r.widths[k].first);
        EXPECT_NEAR(std::hypot(r.directions[k].x, r.directions[k].z), 1.0f, 1e-4f);
    }
    // Driving the line itself cannot unsettle a road that is already settled.
    std::vector<kerbwright::roadside::Vec2> lap;
    // The lap runs beside the road, shifted by 3 in x.
    for (const auto& p : r.points) lap.push_back({p.x + 3, p.z});
    r.orient(lap);
    EXPECT_EQ(r.side, 1);
}

}  // namespace

#include "core/scratch_dir.hpp"

namespace {

TEST(DemoCircuit, installed_cars_are_the_gt3_folders_in_name_order) {
    kw_test::ScratchDir d;
    // bmw_m3 has no gt3 in its name and is left out.
    for (auto name : {"ks_porsche_911_gt3_r", "bmw_m3", "abarth_gt3_x", "ks_gt3cup"}) d.mkdir(std::string("content/cars/") + name);
    EXPECT_EQ(kerbwright::demo::installed_car(d.path()),
              (std::vector<std::string>{"abarth_gt3_x", "ks_gt3cup", "ks_porsche_911_gt3_r"}));
    // A missing folder gives an empty list.
    EXPECT_TRUE(kerbwright::demo::installed_car(d / "nothing").empty());
}

}  // namespace
