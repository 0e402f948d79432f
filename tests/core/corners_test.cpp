/*
 * Tests corner detection, the braking and throttle markers of each corner, time lookup by lap
 * distance, sector marks, and splitting a lap's time loss against a reference lap. kw_test::trace
 * builds a lap whose callback fills each point by index. detect turns lateral load into numbered
 * corners. decompose pairs the corners of two laps and charges the time difference to them.
 * Expected positions are written as sample indices and read back through t[i].distance.
 */
#include "core/corners.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/lap_trace.hpp"

using namespace ac_core::corners;
using kw_test::trace;

namespace {

// One table row: a lateral load profile and the corners detect should find in it.
struct LoadCase {
    const char* name;
    std::vector<float> loads;  // one per point, the rest 0
    // Each pair holds sample indices, which the test converts to distances of the built trace.
    std::vector<std::pair<int, int>> corners;  // entry and exit index of each corner
};

class CornerLoads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CornerLoads, stretches_open_hold_merge_and_drop_by_load) {
    const auto& c = GetParam();
    // Five zero-load points follow the profile, so every generated trace ends outside a corner.
    auto t = trace(static_cast<int>(c.loads.size()) + 5, [&](int i, auto& p) {
        p.lat_g = i < static_cast<int>(c.loads.size()) ? c.loads[i] : 0.0f;
    });
    auto found = detect(t);
    ASSERT_EQ(found.size(), c.corners.size()) << c.name;
    for (std::size_t k = 0; k < found.size(); ++k) {
        // Corner numbers are 1-based and follow the order of appearance; the last table row checks
        // they stay consecutive after a stretch is dropped.
        EXPECT_EQ(found[k].number, k + 1) << c.name;
        EXPECT_FLOAT_EQ(found[k].entry, t[c.corners[k].first].distance) << c.name;
        EXPECT_FLOAT_EQ(found[k].exit, t[c.corners[k].second].distance) << c.name;
    }
}

// Expands (load, count) pairs into one load per point; for example {{0.0f, 2}, {0.4f, 3}} gives 0,
// 0, 0.4, 0.4, 0.4.
std::vector<float> run(std::initializer_list<std::pair<float, int>> parts) {
    std::vector<float> out;
    for (auto [g, n] : parts)
        for (int i = 0; i < n; ++i) out.push_back(g);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CornerLoads,
    ::testing::Values(
        LoadCase{"never reaches 0.35", run({{0.34f, 40}}), {}},
        LoadCase{"0.3 after 0.4 keeps it open", run({{0.0f, 2}, {0.4f, 2}, {0.3f, 6}}), {{2, 9}}},
        LoadCase{"sign change at 0.4 opens the next on the same sample",
                 run({{0.0f, 2}, {0.4f, 6}, {-0.4f, 6}}), {{2, 7}, {8, 13}}},
        // 0.003 apart: two missing points at 0.001 spacing
        LoadCase{"same side 0.003 apart merge", run({{0.5f, 6}, {0.0f, 2}, {0.5f, 6}}), {{0, 13}}},
        LoadCase{"same side 0.005 apart stay two", run({{0.5f, 6}, {0.0f, 4}, {0.5f, 6}}),
                 {{0, 5}, {10, 15}}},
        LoadCase{"opposite sides never merge", run({{0.5f, 6}, {0.0f, 1}, {-0.5f, 6}}),
                 {{0, 5}, {7, 12}}},
        LoadCase{"a short stretch is dropped and numbers stay consecutive",
                 run({{0.5f, 6}, {0.0f, 10}, {-0.5f, 4}, {0.0f, 10}, {0.5f, 6}}), {{0, 5}, {30, 35}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The 0.3 dab at 10..11 is not the brake point, because the application from 14 is the last one
// before the apex. The expected numbers imply 100 ms between points. Release is at 27, the first
// sample after braking, so duration is 2700 - 1400 = 1300 ms. Trail runs from 1800 ms, the last
// full-pedal sample at 18, to the release.
TEST(Corners, brake_point_is_the_start_of_the_last_application_before_the_apex) {
    // Dab at 10..11, main application from 14 to the apex area, corner 20..40 with apex at 30.
    auto t = trace(60, [](int i, auto& p) {
        kw_test::corner(p, i, 20, 40, 1.0f);
        if (i >= 10 && i <= 11) p.brake = 0.3f;
        if (i >= 14 && i <= 26) {
            p.brake = i <= 18 ? 1.0f : 0.5f;
            p.lon_g = -1.2f;
            p.gas = 0.0f;
        }
    });
    auto cs = detect(t);
    ASSERT_EQ(cs.size(), 1u);
    const auto& c = cs[0];
    EXPECT_FLOAT_EQ(c.apex, t[30].distance);
    ASSERT_TRUE(c.brake_point);
    EXPECT_FLOAT_EQ(*c.brake_point, t[14].distance);
    ASSERT_TRUE(c.braking);
    EXPECT_FLOAT_EQ(c.braking->release, t[27].distance);
    EXPECT_EQ(c.braking->duration_ms, 1300);
    EXPECT_EQ(c.braking->trail_ms, 2700 - 1800);
    EXPECT_FLOAT_EQ(c.braking->peak_pedal, 1.0f);
    EXPECT_FLOAT_EQ(c.braking->peak_decel_g, 1.2f);
    ASSERT_TRUE(c.throttle_point);
    // Gas is forced to 0 only through 26, so throttle reaches the apex sample itself and
    // apex_to_throttle_ms is 0.
    EXPECT_FLOAT_EQ(*c.throttle_point, t[30].distance);
    EXPECT_EQ(c.apex_to_throttle_ms, 0);
}

// Braking lasts through 45, past the apex at 30, yet the release is reported at the apex. A
// constant 0.1 gas never registers as a throttle point.
TEST(Corners, brakes_still_on_at_the_apex_release_at_the_last_braking_sample) {
    auto t = trace(60, [](int i, auto& p) {
        kw_test::corner(p, i, 20, 40, 1.0f);
        if (i >= 15 && i <= 45) p.brake = 0.8f;
        p.gas = 0.1f;
    });
    auto c = detect(t).at(0);
    ASSERT_TRUE(c.braking);
    EXPECT_FLOAT_EQ(c.braking->release, t[30].distance);
    EXPECT_FALSE(c.throttle_point);
    EXPECT_FALSE(c.apex_to_throttle_ms);
}

TEST(Corners, a_corner_without_braking_has_no_brake_point) {
    // A negative lateral load gives a left-hand corner.
    auto t = trace(60, [](int i, auto& p) { kw_test::corner(p, i, 20, 40, -1.0f); });
    auto c = detect(t).at(0);
    EXPECT_EQ(c.side, Side::Left);
    EXPECT_FALSE(c.brake_point);
    EXPECT_FALSE(c.braking);
}

// Below the first point and beyond the last, the time clamps to the end values. Between points it
// interpolates linearly: 0.1875 is halfway from 0.125 (1000 ms) to 0.25 (2000 ms), which gives
// 1500. q1 sits one float step from both q and q2, and is expected to give q2's 2300 ms.
TEST(Corners, time_at_clamps_and_interpolates) {
    const float q = 0.25f;
    const float q1 = std::nextafter(q, 1.0f);
    const float q2 = std::nextafter(q1, 1.0f);
    std::vector<TelemetryPoint> t{kw_test::point(0.125f, 1000), kw_test::point(q, 2000),
                                  kw_test::point(q2, 2300), kw_test::point(0.5f, 4000)};
    struct Case {
        float x;
        int ms;
    };
    for (auto c : {Case{0.0f, 1000}, Case{0.125f, 1000}, Case{0.1875f, 1500}, Case{q1, 2300},
                   Case{0.5f, 4000}, Case{0.9f, 4000}})
        EXPECT_EQ(time_at(t, c.x), c.ms) << c.x;
    EXPECT_FALSE(time_at({}, 0.5f));
    // Distance 0.05 lies before the first point, so the delta gives nothing even though time_at
    // clamps there.
    EXPECT_FALSE(delta_ms_at(t, t, 0.05f));
    EXPECT_EQ(delta_ms_at(t, t, 0.3f), 0);
}

TEST(Corners, sector_marks_skip_empty_sectors_and_the_line) {
    std::vector<TelemetryPoint> t;
    // 96 points one second apart, spanning distances 0 to 1 in steps of 1/95.
    for (int i = 0; i <= 95; ++i) t.push_back(kw_test::point(static_cast<float>(i) / 95.0f, i * 1000));
    // Sector times are cumulative: 30 s ends at 30/95, the zero sector is skipped, and 30 + 31 s
    // ends at 61/95.
    auto marks = sector_marks(t, {30000, 0, 31000});
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[0], 30.0f / 95.0f, 1e-6);
    EXPECT_NEAR(marks[1], 61.0f / 95.0f, 1e-6);
    EXPECT_TRUE(sector_marks(t, {96000, 0, 0}).empty());
    EXPECT_TRUE(sector_marks(t, {95000, 0, 0}).empty());  // falls on 1.0, beyond 0.999
}

// A right-hand corner at 40..70 and a left-hand one at 120..150.
std::vector<TelemetryPoint> two_corner_lap(float slower_by) {
    return trace(200, [&](int i, auto& p) {
        kw_test::corner(p, i, 40, 70, 1.0f);
        kw_test::corner(p, i, 120, 150, -1.0f);
        // The second corner costs `slower_by` ms a point on this lap.
        if (i > 120) p.time_ms += static_cast<int>(slower_by * static_cast<float>(std::min(i, 150) - 120));
    });
}

// Decomposing a lap against itself pairs every corner with itself and charges zero.
TEST(Corners, a_lap_against_itself_loses_nothing) {
    auto lap = two_corner_lap(0);
    auto cs = detect(lap);
    auto d = decompose(lap, lap, cs, cs);
    ASSERT_EQ(d.corners.size(), 2u);
    for (const auto& c : d.corners) {
        EXPECT_EQ(c.loss_ms, 0);
        ASSERT_TRUE(c.reference);
        EXPECT_EQ(*c.reference, c.corner);
    }
    EXPECT_EQ(d.before_first_ms, 0);
    EXPECT_EQ(d.total_ms, 0);
}

TEST(Corners, the_loss_is_charged_to_the_corner_that_lost_it) {
    auto ref = two_corner_lap(0);
    auto lap = two_corner_lap(10);
    auto d = decompose(lap, ref, detect(lap), detect(ref));
    ASSERT_EQ(d.corners.size(), 2u);
    EXPECT_EQ(d.corners[0].loss_ms, 0);
    // With slower_by 10, all 30 * 10 = 300 ms falls on the second corner and none on the first.
    EXPECT_EQ(d.corners[1].loss_ms, 300);
    EXPECT_EQ(d.total_ms, 300);
    EXPECT_EQ(d.corners[1].inside(lap, ref, LAP_END), 150);
}

TEST(Corners, a_reference_corner_too_far_away_is_unmatched) {
    auto lap = trace(100, [](int i, auto& p) { kw_test::corner(p, i, 20, 40, 1.0f); });
    // The same corner, starting 11 points later in the reference.
    auto ref = trace(100, [](int i, auto& p) { kw_test::corner(p, i, 31, 51, 1.0f); });
    auto d = decompose(lap, ref, detect(lap), detect(ref));
    ASSERT_EQ(d.corners.size(), 1u);
    EXPECT_FALSE(d.corners[0].reference);  // apexes 0.011 apart
    EXPECT_FALSE(d.corners[0].inside(lap, ref, LAP_END));
}

// losses_over keeps losses strictly above the threshold, so 50 is left out and 51 is kept. It
// sorts them largest first and returns references reached through get().
TEST(Corners, losses_over_a_threshold_come_largest_first) {
    Decomposition d;
    for (int loss : {80, 51, 50, 120}) d.corners.push_back(CornerComparison{{}, {}, loss});
    auto over = d.losses_over(50);
    ASSERT_EQ(over.size(), 3u);
    EXPECT_EQ(over[0].get().loss_ms, 120);
    EXPECT_EQ(over[1].get().loss_ms, 80);
    EXPECT_EQ(over[2].get().loss_ms, 51);
}

}  // namespace
