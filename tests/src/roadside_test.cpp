/*
 * Checks reading a track's AI-line bytes into a road. line_of needs only the point block, while
 * read also needs a matching second block of per-point widths and directions. The resulting Road
 * gives a typical width and edges, with the side chosen once by orient from driven samples.
 * ai_file picks which file on disk to read, and the ai helper writes the byte layout these readers
 * expect.
 */
#include "src/roadside.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/kn5_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace rs = kerbwright::roadside;

// These are the per-point fields of the second block; the defaults give both widths as 5 and a
// direction along +z.
struct Point {
    float first = 5, second = 5;
    float dir_x = 0, dir_y = 0, dir_z = 1;
    bool unit36 = true;
};

// A straight line along z from (0, 0): point i at z = 10 i.
std::vector<std::uint8_t> ai(const std::vector<Point>& pts, int count_delta = 0,
                             bool second_block = true) {
    kwtest::Bytes b;
    // The header is an int, the point count and eight zero bytes. Each point is then 20 bytes,
    // with z and the along distance both set to 10 i.
    b.i32(7).i32(std::int32_t(pts.size())).zeros(8);
    for (std::size_t i = 0; i < pts.size(); ++i)
        b.f32(0).f32(0).f32(10.0f * float(i)).f32(10.0f * float(i)).zeros(4);
    if (!second_block) return b.data();
    // count_delta lets a test make the second block's count disagree with the first.
    b.i32(std::int32_t(pts.size()) + count_delta);
    for (const auto& p : pts) {
        b.zeros(20).f32(p.first).f32(p.second).zeros(8);
        b.f32(p.unit36 ? 1.0f : 0.5f).f32(0).f32(0).zeros(4);
        b.f32(p.dir_x).f32(p.dir_y).f32(p.dir_z).zeros(8);
    }
    return b.data();
}

TEST(Roadside, point_block_alone_gives_a_line_but_no_road) {
    auto bytes = ai(std::vector<Point>(10), 0, false);
    auto line = rs::line_of(bytes);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->points.size(), 10u);
    // The along distance of point 3 is 3 × 10.
    EXPECT_EQ(line->along[3], 30.0f);
    EXPECT_TRUE(rs::read(bytes).empty());
    // A second block whose count is one more than the number of points makes read give an empty
    // road.
    EXPECT_TRUE(rs::read(ai(std::vector<Point>(10), 1)).empty());
}

TEST(Roadside, ninety_percent_of_points_need_widths) {
    std::vector<Point> pts(100);
    for (int i = 0; i < 10; ++i) pts[i].first = -1;
    // 10 of 100 points without widths meets the 90 % floor exactly, so the road is still read and
    // only those ten lack widths.
    auto road = rs::read(ai(pts));
    ASSERT_EQ(road.points.size(), 100u);
    EXPECT_FALSE(road.widths[0].present);
    EXPECT_TRUE(road.widths[10].present);
    pts[10].unit36 = false;
    // With the tenth point's flag field changed as well, read returns an empty road.
    EXPECT_TRUE(rs::read(ai(pts)).empty());
}

TEST(Roadside, width_sums_and_directions) {
    std::vector<Point> pts(20);
    pts[0] = {0.4f, 0.5f};         // sum 0.9
    pts[1] = {25.0f, 25.5f};       // 50.5
    pts[2] = {0.5f, 0.5f};         // exactly 1.0
    pts[3] = {25.0f, 25.0f};       // exactly 50.0
    pts[4] = {-0.5f, 3.0f};        // negative width
    pts[5].dir_x = 0, pts[5].dir_y = 1, pts[5].dir_z = 0;
    pts[6].dir_x = NAN;
    std::vector<bool> want{false, false, true, true, false, true, false};
    // 3 of 20 without widths is below 90 %; pad with good ones.
    pts.resize(40);
    auto road = rs::read(ai(pts));
    ASSERT_FALSE(road.empty());
    // Width sums from 1.0 to 50.0 inclusive are accepted and negative widths are not. A point with
    // a NaN direction loses its width, while a vertical direction keeps it with its horizontal
    // parts at zero.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(road.widths[i].present, want[i]) << i;
    EXPECT_EQ(road.directions[5].x, 0.0f);
    EXPECT_EQ(road.directions[5].z, 0.0f);
    EXPECT_EQ(road.directions[7].z, 1.0f);
    // read leaves the side unsettled.
    EXPECT_EQ(road.side, 0);
}

TEST(Roadside, typical_width_is_upper_median) {
    rs::Road road;
    for (float s : {4.0f, 1.0f, 3.0f, 2.0f}) road.widths.push_back({true, s, 0});
    road.widths.push_back({false, 100, 100});
    // The present sums 1, 2, 3, 4 give the upper of the two middle values, 3, and the absent entry
    // is ignored. A single entry gives its own sum, 2 + 5, and no entries give no value.
    EXPECT_EQ(road.typical_width_m(), 3.0f);
    rs::Road one;
    one.widths.push_back({true, 2, 5});
    EXPECT_EQ(one.typical_width_m(), 7.0f);
    EXPECT_EQ(rs::Road{}.typical_width_m(), std::nullopt);
}

TEST(Roadside, edges_need_settled_sides_and_nine_points) {
    auto road = rs::read(ai(std::vector<Point>(9, Point{2, 3})));
    // Side 0 means unsettled, so there are no edges yet.
    EXPECT_FALSE(road.edges());
    road.side = 1;
    auto e = road.edges();
    ASSERT_TRUE(e);
    ASSERT_EQ(e->first.size(), 9u);
    // Direction +z, n = (-1, 0): the first width (2) lies towards -x.
    EXPECT_FLOAT_EQ(e->first[0].x, -2.0f);
    EXPECT_FLOAT_EQ(e->second[0].x, 3.0f);
    // Side 2 swaps which width goes to which side of the line.
    road.side = 2;
    EXPECT_FLOAT_EQ(road.edges()->first[0].x, -3.0f);
    auto eight = rs::read(ai(std::vector<Point>(8, Point{2, 3})));
    eight.side = 1;
    // Eight points are one short of the minimum.
    EXPECT_FALSE(eight.edges());
}

TEST(Roadside, orient_settles_only_on_clear_evidence) {
    auto fresh = [] { return rs::read(ai(std::vector<Point>(50, Point{2, 8}))); };
    // Driving at x = -6: offset s = 6 on the side of n = (-1, 0).
    auto lap = [](std::size_t n, float x) {
        std::vector<rs::Vec2> v;
        for (std::size_t i = 0; i < n; ++i) v.push_back({x, float(i % 490)});
        return v;
    };
    struct Case {
        std::size_t n;
        float x;
        std::uint8_t side;
    };
    // s = 6: E1 = 4 per sample (outside the 2 m side), E2 = 0 → side 2.
    for (auto c : std::vector<Case>{{63, -6, 0}, {64, -6, 2}, {64, -100, 0}, {64, 0, 0}}) {
        auto road = fresh();
        road.orient(lap(c.n, c.x));
        EXPECT_EQ(road.side, c.side) << c.n << " at " << c.x;
    }
    auto road = fresh();
    road.orient(lap(64, 6));  // s = -6: E1 = 0, E2 = 4 per sample → side 1
    EXPECT_EQ(road.side, 1);
    // A second lap pointing the other way does not change a side that is already settled.
    road.orient(lap(64, -6));
    EXPECT_EQ(road.side, 1) << "settles once";
}

TEST(Roadside, ai_file_prefers_the_layout_folder) {
    kwtest::TempDir t;
    kwtest::write_file(t / "ai" / "fast_lane.ai", "x");
    std::filesystem::create_directories(t / "gp");
    EXPECT_EQ(rs::ai_file(t.path(), "gp", "fast_lane.ai"), t / "ai" / "fast_lane.ai");
    kwtest::write_file(t / "gp" / "ai" / "fast_lane.ai", "x");
    EXPECT_EQ(rs::ai_file(t.path(), "gp", "fast_lane.ai"), t / "gp" / "ai" / "fast_lane.ai");
    EXPECT_EQ(rs::ai_file(t.path(), "", "fast_lane.ai"), t / "ai" / "fast_lane.ai");
    // A layout name that leaves the track folder is refused, and a file found in neither place
    // gives no path.
    EXPECT_EQ(rs::ai_file(t.path(), "..", "fast_lane.ai"), std::nullopt);
    EXPECT_EQ(rs::ai_file(t.path(), "", "pit_lane.ai"), std::nullopt);
}

}  // namespace
