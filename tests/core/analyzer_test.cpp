/*
 * Tests lap building in the telemetry analyzer. Scripted laps driven round the Turnover ring
 * become lap records, whose corners are detected, matched lap to lap and searched for slips.
 * one_lap builds single laps of uniform samples so that single figures can be checked on their
 * own: lock-up windows, edge values, best lap and sectors, pressure targets, non-finite inputs and
 * the text round trip.
 */
#include "core/analyzer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/corners.hpp"
#include "core/lap_stream.hpp"
#include "core/slips.hpp"

using namespace ac_core;
using namespace ac_core::analyzer;
using kw_test::TestRing;
using kw_test::Turnover;

namespace {

// Lap 2 locks the front left under braking for turn 1; lap 3 spins the rears out of turn 2.
void incidents(int lap, int i, TestRing::Sample& s) {
    // Lap 2 slips wheel 0 on samples 170..181 (12 samples), and lap 3 slips wheel 2 on samples
    // 655..670 inclusive (16 samples).
    if (lap == 2 && i >= 170 && i < 182) s.car.wheel_slip[0] = 0.4f;
    if (lap == 3 && i >= 655 && i <= 670) s.car.wheel_slip[2] = 0.4f;
}

// All three laps share the same scripted figures. The incidents only change the event counts: lap
// 2's lock-up also registers as understeer, and lap 3's rear slip as oversteer.
TEST(LapStream, scripted_laps_become_lap_records) {
    Turnover t;
    t.drive(3, incidents);
    const auto& laps = t.analyzer.laps();
    ASSERT_EQ(laps.size(), 3u);
    for (std::size_t k = 0; k < laps.size(); ++k) {
        const LapData& l = laps[k];
        EXPECT_EQ(l.lap_number, static_cast<int>(k + 1));
        EXPECT_EQ(l.lap_time_ms, 16000);
        EXPECT_TRUE(l.valid);
        EXPECT_EQ(l.car_model, "ks_test_gt3");
        EXPECT_EQ(l.telemetry_trace.size(), 200u);
        // The test expects the stored trace of each lap to be ordered by distance.
        EXPECT_TRUE(std::is_sorted(l.telemetry_trace.begin(), l.telemetry_trace.end(),
                                   [](const auto& a, const auto& b) { return a.distance < b.distance; }));
        EXPECT_FLOAT_EQ(l.max_speed, 200.0f);
        EXPECT_NEAR(l.track_grip, 98.0f, 1e-4);
        EXPECT_NEAR(l.fuel_used, 0.999f, 1e-4);
        EXPECT_EQ(l.gear_shifts, 4);
        EXPECT_NEAR(l.avg_tyre_temp[0], 80.0f, 1e-4);
        ASSERT_TRUE(l.avg_pressure);
        EXPECT_NEAR(*l.avg_pressure, 27.5f, 1e-4);
        EXPECT_NEAR(l.bounds_min_x, -100.0f, 0.1f);
        EXPECT_NEAR(l.bounds_max_y, 100.0f, 0.1f);
        EXPECT_FLOAT_EQ(l.radar_stats.consistency, 1.0f);
        EXPECT_NEAR(l.peak_brake_g, 1.4f, 1e-6);
    }
    EXPECT_EQ(laps[0].lockup_count, 0);
    EXPECT_EQ(laps[1].lockup_count, 1);
    EXPECT_EQ(laps[1].understeer_count, 1);
    EXPECT_EQ(laps[2].oversteer_count, 1);
    EXPECT_EQ(t.analyzer.best_lap(), 0u);  // equal times keep the first
}

// Lap 2 is decomposed against lap 1 with equal lap times, so each corner should lose 0 ms and have
// a reference. The lock-up lies before turn 1's entry at 0.20 and is expected to be placed by
// percentage. The spin lies inside the second corner and is expected to be named after it.
TEST(LapStream, the_track_corners_are_found_and_match_lap_for_lap) {
    Turnover t;
    t.drive(3, incidents);
    const auto& laps = t.analyzer.laps();
    auto c1 = corners::detect(laps[0].telemetry_trace);
    ASSERT_EQ(c1.size(), 2u);
    EXPECT_EQ(c1[0].side, corners::Side::Right);
    EXPECT_NEAR(c1[0].entry, 0.20f, 1e-6);
    EXPECT_NEAR(c1[0].apex, 0.25f, 1e-6);
    ASSERT_TRUE(c1[0].brake_point);
    EXPECT_NEAR(*c1[0].brake_point, 0.15f, 1e-6);
    EXPECT_EQ(c1[1].side, corners::Side::Left);
    EXPECT_NEAR(c1[1].exit, 0.70f, 1e-6);
    auto c2 = corners::detect(laps[1].telemetry_trace);
    auto d = corners::decompose(laps[1].telemetry_trace, laps[0].telemetry_trace, c2, c1);
    ASSERT_EQ(d.corners.size(), 2u);
    for (const auto& c : d.corners) {
        EXPECT_EQ(c.loss_ms, 0);
        EXPECT_TRUE(c.reference);
    }
    std::vector<std::vector<TelemetryPoint>> traces;
    for (const auto& l : laps) traces.push_back(l.telemetry_trace);
    auto found = slips::over(traces, c1);
    EXPECT_EQ(found.laps, 3u);
    ASSERT_EQ(found.events.size(), 2u);
    EXPECT_EQ(found.events[0].kind, slips::Kind::FrontLocked);
    EXPECT_EQ(found.events[0].place(), "17 % round");
    EXPECT_EQ(found.events[1].kind, slips::Kind::Spun);
    EXPECT_EQ(found.events[1].place(), "T2");
}

// One lap of `n` samples at 100 km/h, shaped by `shape`.
const LapData& one_lap(TelemetryAnalyzer& a, int n, const std::function<void(int, Car&, Session&)>& shape = {},
                       config::AppConfig settings = {}, std::int32_t lap_ms = 60000,
                       std::array<std::int32_t, 3> sectors = {}) {
    // The vectors are static and reassigned on every call, so each lap starts from n default Car
    // and Session values. track_position runs i/n: n = 40 gives 0, 0.025, …, 0.975.
    static std::vector<Car> cars;
    static std::vector<Session> sessions;
    cars.assign(static_cast<std::size_t>(n), Car{});
    sessions.assign(static_cast<std::size_t>(n), Session{});
    for (int i = 0; i < n; ++i) {
        cars[i].speed_kmh = 100.0f;
        sessions[i].track_position = static_cast<float>(i) / static_cast<float>(n);
        sessions[i].lap_is_valid = true;
        if (shape) shape(i, cars[i], sessions[i]);
    }
    // The lap number is 1, the model and track strings are fixed, and the last argument is empty.
    return a.process_lap(LapSamples{cars, sessions, lap_ms, sectors, 1, "ks_test_gt3", "t"}, settings, std::nullopt);
}

TEST(LapBuilder, windows_follow_the_sample_interval) {
    struct Case {
        std::uint64_t rate;
        int short_window, long_window;
    };
    // Each case pairs a sample interval with the expected windows. Zero is accepted and yields the
    // widest windows, 83 and 167.
    for (auto c : {Case{16, 5, 10}, Case{100, 1, 2}, Case{5, 17, 33}, Case{0, 83, 167}}) {
        auto w = windows_for(c.rate);
        EXPECT_EQ(w.short_window, c.short_window) << c.rate;
        EXPECT_EQ(w.long_window, c.long_window) << c.rate;
    }
}

// The runs alternate between locked and free, starting at sample 10 of 80. Five locked samples
// count as a lock-up and four do not. A gap of four free samples continues a lock-up, while five
// end it. At 15 km/h nothing counts.
TEST(LapBuilder, lock_ups_count_after_the_window) {
    struct Case {
        const char* name;
        std::vector<int> runs;  // locked samples, then as many free ones, in turn
        float speed;
        int lockups;
    };
    for (const auto& c : std::vector<Case>{{"4 samples", {4}, 100, 0},
                                           {"5 samples", {5}, 100, 1},
                                           {"held longer", {40}, 100, 1},
                                           {"a gap of 4 does not end it", {5, 4, 5}, 100, 1},
                                           {"a gap of 5 does", {5, 5, 5}, 100, 2},
                                           {"at 15 km/h", {10}, 15, 0}}) {
        std::vector<bool> locked;
        for (std::size_t k = 0; k < c.runs.size(); ++k)
            for (int i = 0; i < c.runs[k]; ++i) locked.push_back(k % 2 == 0);
        TelemetryAnalyzer a;
        const auto& lap = one_lap(a, 80, [&](int i, Car& car, Session&) {
            car.speed_kmh = c.speed;
            // Worked case {5, 4, 5}: samples 10..14 are locked, 15..18 are free and 19..23 are
            // locked, giving one lock-up. Samples past the listed runs stay unlocked.
            bool on = i >= 10 && static_cast<std::size_t>(i - 10) < locked.size() && locked[i - 10];
            car.brake = on ? 0.6f : 0.0f;
            car.wheel_slip[1] = on ? 0.25f : 0.0f;
        });
        EXPECT_EQ(lap.lockup_count, c.lockups) << c.name;
    }
}

TEST(LapBuilder, edge_figures_of_a_lap) {
    TelemetryAnalyzer a;
    const auto& short_lap = one_lap(a, 31);
    // 31 samples are expected to leave 7 trace points. With no braking, the trail-braking score
    // sits at 50.
    EXPECT_EQ(short_lap.telemetry_trace.size(), 7u);
    EXPECT_EQ(short_lap.bounds_min_x, 0.0f);  // every sample at the origin
    EXPECT_EQ(short_lap.bounds_max_y, 0.0f);
    EXPECT_EQ(short_lap.trail_braking_score, 50.0f);

    // At 50 km/h the pressure figures are expected to stay unset and tyre management to fall back
    // to 0.5.
    const auto& slow = one_lap(a, 40, [](int, Car& c, Session&) { c.speed_kmh = 50.0f; });
    EXPECT_FALSE(slow.avg_pressure);
    EXPECT_FALSE(slow.pressure_deviation);
    EXPECT_FLOAT_EQ(slow.radar_stats.tyre_mgmt, 0.5f);

    const auto& wrapped = one_lap(a, 40, [](int i, Car&, Session& s) {
        // Samples 0..9 sit at 0.990..0.999 and samples 10..39 at 0.010..0.039. The expected trace
        // starts at 0.010 and ends at 0.995, so the late-lap samples sort to the end.
        s.track_position = i < 10 ? 0.990f + 0.001f * static_cast<float>(i) : 0.001f * static_cast<float>(i);
    });
    EXPECT_NEAR(wrapped.telemetry_trace.front().distance, 0.010f, 1e-6);
    EXPECT_NEAR(wrapped.telemetry_trace.back().distance, 0.995f, 1e-6);

    // The fuel rises through the lap, and the used figure is expected to be 0 rather than
    // negative.
    const auto& refuelled = one_lap(a, 40, [](int i, Car& c, Session&) {
        c.fuel_litres = 10.0f + static_cast<float>(i);
        for (int w = 0; w < 4; ++w) c.tyre_core_temp_c[w] = 70.0f;
    });
    EXPECT_EQ(refuelled.fuel_used, 0.0f);
    EXPECT_FLOAT_EQ(refuelled.avg_tyre_temp[2], 70.0f);
}

TEST(LapBuilder, best_lap_and_sectors_move_only_on_real_improvements) {
    TelemetryAnalyzer a;
    auto invalid = [](int, Car&, Session& s) { s.lap_is_valid = false; };
    // An invalid lap never becomes best.
    one_lap(a, 40, invalid, {}, 80000);
    EXPECT_FALSE(a.best_lap());
    // A valid 9800 ms lap is expected not to become best either, and its consistency reads 1.0.
    one_lap(a, 40, {}, {}, 9800);
    EXPECT_FALSE(a.best_lap());
    EXPECT_FLOAT_EQ(a.laps().back().radar_stats.consistency, 1.0f);
    // A 94000 ms lap with sectors 30500, 950 and 0 becomes best at index 2. Only the first sector
    // is taken: the second stays at the int32 maximum.
    one_lap(a, 40, {}, {}, 94000, {30500, 950, 0});
    EXPECT_EQ(a.best_lap(), 2u);
    EXPECT_EQ(a.best_sector_ms()[0], 30500);
    EXPECT_EQ(a.best_sector_ms()[1], std::numeric_limits<std::int32_t>::max());
    // A lap one second slower scores a consistency of 0.8, and the best lap does not move.
    const auto& slower = one_lap(a, 40, {}, {}, 95000);
    EXPECT_NEAR(slower.radar_stats.consistency, 0.8f, 1e-6);
    EXPECT_EQ(a.best_lap(), 2u);
}

TEST(LapBuilder, the_pressure_target_comes_from_settings_catalogue_or_class) {
    config::AppConfig s;
    const IdealPressures catalogue = std::pair{25.0f, 24.0f};
    struct Case {
        const char* car;
        IdealPressures ideal;
        float psi;
    };
    // With default settings, the target comes from the car's class, with 27.5 for an unknown
    // model. A catalogue pair overrides the class through its first value, 25.
    for (auto c : {Case{"ks_porsche_cayman_gt4", std::nullopt, 27.0f}, Case{"ks_ferrari_f2004", std::nullopt, 21.0f},
                   Case{"mystery_car", std::nullopt, 27.5f}, Case{"ks_porsche_cayman_gt4", catalogue, 25.0f}})
        EXPECT_FLOAT_EQ(pressure_target(s, c.ideal, c.car), c.psi) << c.car;
    // The precedence is: the hot front setting, then the general setting, then the catalogue, then
    // the class.
    s.target_tyre_pressure = 28.0f;
    EXPECT_FLOAT_EQ(pressure_target(s, catalogue, "ks_porsche_cayman_gt4"), 28.0f);
    s.target_hot_pressure_front = 26.0f;
    EXPECT_FLOAT_EQ(pressure_target(s, catalogue, "ks_porsche_cayman_gt4"), 26.0f);
}

TEST(LapBuilder, values_the_game_could_not_measure_are_left_out) {
    TelemetryAnalyzer a;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sample 7 carries NaN speed, an infinite pressure, NaN brake temperature and NaN
    // acceleration. Each figure is expected to skip the bad value rather than turn non-finite, so
    // max and average speed stay at 100.
    const auto& lap = one_lap(a, 40, [&](int i, Car& c, Session&) {
        for (int w = 0; w < 4; ++w) c.tyre_pressure_psi[w] = 27.0f;
        if (i == 7) {
            c.speed_kmh = nan;
            c.tyre_pressure_psi[0] = std::numeric_limits<float>::infinity();
            c.brake_temp_c[1] = nan;
            c.acc_g[2] = nan;
        }
    });
    EXPECT_FLOAT_EQ(lap.max_speed, 100.0f);
    EXPECT_FLOAT_EQ(lap.avg_speed, 100.0f);
    EXPECT_FLOAT_EQ(lap.avg_wheels_pressure[0], 27.0f);
    ASSERT_TRUE(lap.avg_pressure);
    EXPECT_FLOAT_EQ(*lap.avg_pressure, 27.0f);
    // Wheel 1's only other brake temperatures are the default, so its maximum is expected to be 0.
    EXPECT_EQ(lap.max_brake_temp[1], 0.0f);
    EXPECT_FLOAT_EQ(lap.throttle_smoothness, 100.0f);
    EXPECT_TRUE(std::isfinite(lap.peak_brake_g));
}

}  // namespace

namespace {

TEST(LapBuilder, a_sample_the_game_garbled_does_not_cost_the_lap_file) {
    TelemetryAnalyzer a;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sample 5 carries NaN speed, an infinite inner temperature and negative NaN force feedback.
    // The lap must still write to text and read back equal.
    const auto& lap = one_lap(a, 40, [&](int i, Car& c, Session&) {
        if (i == 5) {
            c.speed_kmh = nan;
            c.tyre_temp_inner_c[2] = std::numeric_limits<float>::infinity();
            c.force_feedback = -nan;
        }
    });
    ASSERT_EQ(lap.telemetry_trace.size(), 8u);
    auto text = lap.to_text();
    auto back = LapData::from_text(text);
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(*back, lap);
    // The test expects the NaN speed to appear as 0 in trace point 1.
    EXPECT_EQ(lap.telemetry_trace[1].speed, 0.0f);
}

}  // namespace
