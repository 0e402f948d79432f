/*
 * Checks the live telemetry history held by Inner. current_lap and this_lap_so_far each find where
 * the lap began from falling track positions, by different rules. The history drops its oldest
 * point once it passes 9000 points. other_laps picks the fastest lap and the latest valid lap that
 * has a trace. with_positions gives every point a time_ms equal to its index, so a lap's first
 * time_ms names the index where that lap began.
 */
#include "src/state/inner.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kerbwright::state::Inner;
using kerbwright::state::LapData;
using kerbwright::state::TelemetryPoint;

Inner with_positions(const std::vector<float>& positions) {
    Inner in;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        TelemetryPoint p;
        p.distance = positions[i];
        p.time_ms = static_cast<std::int32_t>(i);
        in.history.push_back(p);
    }
    return in;
}

TEST(LiveHistory, views_find_the_start_of_the_lap_by_their_own_rules) {
    struct Case {
        const char* what;
        std::vector<float> positions;
        std::size_t current_start;  // index of the first point of current_lap
        std::size_t turned_over;
    };
    // current_lap starts again only after a fall of more than half a lap, such as 0.998 to 0.002.
    // turned_over_at counts any fall, even 0.5 to 0.499 or a fall of exactly 0.5, which
    // current_lap ignores. With two crossings both pick the later one, index 4.
    const Case cases[] = {
        {"empty", {}, 0, 0},
        {"rising", {0.1f, 0.2f, 0.3f}, 0, 0},
        {"small step back", {0.2f, 0.5f, 0.499f, 0.6f}, 0, 2},
        {"crossing the line", {0.9f, 0.998f, 0.002f, 0.1f}, 2, 2},
        {"crossing twice", {0.9f, 0.01f, 0.5f, 0.99f, 0.02f, 0.03f}, 4, 4},
        {"fall of exactly half", {0.5f, 0.0f, 0.1f}, 0, 1},
    };
    for (const auto& c : cases) {
        auto in = with_positions(c.positions);
        auto lap = in.current_lap();
        // The view covers the points from current_start onward, e.g. 4 − 2 = 2 points in the
        // crossing case.
        EXPECT_EQ(lap.size(), c.positions.size() - c.current_start) << c.what;
        // This is guarded because an empty case has no front. The point's time_ms equals its
        // index, so it shows where the lap began.
        if (!lap.empty()) EXPECT_EQ(lap.front().get().time_ms, static_cast<std::int32_t>(c.current_start)) << c.what;
        EXPECT_EQ(in.turned_over_at(), c.turned_over) << c.what;
        EXPECT_EQ(in.this_lap_so_far().size(), c.positions.size() - c.turned_over) << c.what;
    }
}

TEST(LiveHistory, never_holds_more_than_nine_thousand_points) {
    Inner in;
    // There are 9001 pushes with times 0 to 9000, so exactly one point, the oldest with time 0,
    // must be dropped.
    for (int i = 0; i < 9001; ++i) {
        TelemetryPoint p;
        p.time_ms = i;
        in.history.push_back(p);
    }
    ASSERT_EQ(in.history.size(), 9000u);
    EXPECT_EQ(in.history.front().time_ms, 1);
    EXPECT_EQ(in.history.back().time_ms, 9000);
}

LapData lap(std::int32_t number, std::int32_t ms, bool valid, bool trace = true) {
    LapData l;
    l.lap_number = number;
    l.lap_time_ms = ms;
    l.valid = valid;
    // The trace point's time_ms carries the lap number, so results from other_laps can be told
    // apart by time_ms.
    if (trace) l.telemetry_trace.push_back(TelemetryPoint{.distance = 0.5f, .time_ms = number});
    return l;
}

TEST(LiveHistory, other_laps_are_the_fastest_then_the_latest_valid_lap) {
    Inner in;
    // No lap qualifies: lap 1 has time 0, lap 2 is invalid and lap 3 has no trace, so both results
    // stay empty.
    in.laps = {lap(1, 0, true), lap(2, 90000, false), lap(3, 90000, true, false)};
    auto [none_fast, none_late] = in.other_laps();
    EXPECT_TRUE(none_fast.empty());
    EXPECT_TRUE(none_late.empty());

    // Laps 2 and 3 tie at 89000 and lap 5 is faster but invalid, so the fastest is lap 2. The
    // latest valid lap is 4.
    in.laps = {lap(1, 91000, true), lap(2, 89000, true), lap(3, 89000, true), lap(4, 95000, true), lap(5, 80000, false)};
    auto [fast, late] = in.other_laps();
    ASSERT_EQ(fast.size(), 1u);
    EXPECT_EQ(fast[0].time_ms, 2);  // equal times: the earlier lap
    EXPECT_EQ(late[0].time_ms, 4);

    in.laps = {lap(7, 91000, true)};
    auto [one, same] = in.other_laps();
    // With only one valid lap, the fastest and the latest are the same trace.
    EXPECT_EQ(one, same);
    EXPECT_EQ(one.size(), 1u);
}

}  // namespace
