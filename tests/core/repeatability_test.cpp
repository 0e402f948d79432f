/*
 * Checks that Repeatability::measure counts only valid laps that were driven live and carry a
 * trace, needs three of them, and splits them at the corner into sections with best, mean, spread
 * and gain figures. It also checks that worst() ranks only the sections that are settled and
 * scattered. The laps come from lap(), which changes only the time of the corner's piece, so each
 * expected figure can be worked out by hand from the piece times.
 */
#include "core/repeatability.hpp"

#include <gtest/gtest.h>

#include "core/lap_trace.hpp"

using namespace ac_core;
using analyzer::LapData;
using repeatability::Repeatability;
using repeatability::Section;

namespace {

// A lap of 100 points with one corner from 0.040 to 0.060; the corner's piece (to the end of the
// lap) takes `piece_ms` longer than the 5.9 s of the base trace.
LapData lap(int piece_ms, bool brakes = true) {
    LapData l;
    l.valid = true;
    l.telemetry_trace = kw_test::trace(100, [&](int i, auto& p) {
        kw_test::corner(p, i, 40, 60, 1.0f);
        // Spreads the extra time over points 40 to 99 with integer division, so the last point
        // gets all of piece_ms; with piece_ms 200, point 70 gets 200*30/59 = 101 ms.
        if (i >= 40) p.time_ms += piece_ms * (i - 40) / 59;
        if (brakes && i == 42) p.brake = 0.5f;
    });
    l.lap_time_ms = l.telemetry_trace.back().time_ms;
    return l;
}

TEST(Repeatability, three_clean_laps_are_needed) {
    std::vector<LapData> laps{lap(0), lap(200)};
    EXPECT_FALSE(Repeatability::measure(laps));
    auto from_file = lap(0);
    from_file.from_file = true;
    auto invalid = lap(0);
    invalid.valid = false;
    LapData empty;
    empty.valid = true;
    // One lap is read from a file, one is flagged invalid and one has no trace; none of the three
    // counts, so only two laps are usable and measure still gives nothing.
    for (const auto& l : {from_file, invalid, empty}) laps.push_back(l);
    EXPECT_FALSE(Repeatability::measure(laps));
    laps.push_back(lap(400));
    auto r = Repeatability::measure(laps);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->laps, 3u);
}

TEST(Repeatability, section_figures_of_three_laps) {
    std::vector<LapData> laps{lap(200), lap(0), lap(400)};
    auto r = Repeatability::measure(laps);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->sections.size(), 1u);
    const Section& s = r->sections[0];
    EXPECT_EQ(s.corner, 1u);
    EXPECT_EQ(s.laps, 3u);
    // The pieces take 6100, 5900 and 6300 ms: the best is lap index 1, the mean is 6100, the
    // spread is the population deviation sqrt(80000/3) ≈ 163, and the gain is mean minus best.
    EXPECT_EQ(s.best_ms, 5900);
    EXPECT_EQ(s.best_lap, 1u);
    EXPECT_EQ(s.mean_ms, 6100);
    EXPECT_EQ(s.spread_ms, 163);
    EXPECT_EQ(s.to_gain_ms, 200);
    EXPECT_EQ(s.entry_speed_spread, 0.0f);
    ASSERT_TRUE(s.brake_spread);
    EXPECT_NEAR(*s.brake_spread, 0.0f, 1e-6);
    // The best lap is lap(0), whose last point sits at 9900 ms.
    EXPECT_EQ(r->best_ms, 9900);
    EXPECT_EQ(r->ideal_ms, 4000 + 5900);  // its own time to the corner plus its own piece
}

TEST(Repeatability, braking_on_two_laps_gives_no_brake_spread_and_equal_times_no_gain) {
    std::vector<LapData> laps{lap(0), lap(0), lap(0, false)};
    auto r = Repeatability::measure(laps);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->sections[0].brake_spread);
    EXPECT_EQ(r->sections[0].to_gain_ms, 0);
}

TEST(Repeatability, worst_names_settled_corners_only) {
    auto section = [](std::uint32_t corner, std::int32_t spread, std::uint32_t laps) {
        Section s;
        s.corner = corner;
        s.spread_ms = spread;
        s.laps = laps;
        return s;
    };
    Repeatability r;
    // Corner 5 drops out for having only two laps, and corner 3 for a spread of 59 where 60 still
    // counts; the rest go widest first, with corner 1 ahead of corner 4 at an equal 80.
    r.sections = {section(1, 80, 3), section(2, 120, 3), section(3, 59, 9), section(4, 80, 5),
                  section(5, 500, 2), section(6, 60, 3)};
    std::vector<std::uint32_t> named;
    for (const Section* s : r.worst()) named.push_back(s->corner);
    EXPECT_EQ(named, (std::vector<std::uint32_t>{2, 1, 4, 6}));
}

}  // namespace
