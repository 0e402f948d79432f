/*
 * Tests kn5::outline. of_model turns a parsed model into length, width, height, a floor outline of
 * at most 128 points and, when markers allow, wheel positions. plausible() judges whether those
 * sizes fit a car. smooth filters a Row of optional values. of_car chooses among a car folder's
 * model files.
 */
#include "kn5/outline.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/kn5_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

using kn5::outline::Row;
using kwtest::car_model;

// Parses and measures in one step, marking the test failed if parsing fails.
kn5::outline::Outline measure(const std::vector<std::uint8_t>& bytes) {
    auto m = kn5::model::parse(bytes);
    EXPECT_TRUE(m);
    return kn5::outline::of_model(*m);
}

TEST(Kn5Outline, plausible_car_with_wheels) {
    // The fourth car_model argument is the wheelbase and the fifth the track: wheel 0 sits at x =
    // 1.6/2 = 0.8 and wheel 2 at z = −2.6/2 = −1.3.
    auto o = measure(car_model(4.4f, 1.8f, 1.2f, 2.6f, 1.6f));
    EXPECT_TRUE(o.plausible());
    EXPECT_FLOAT_EQ(o.length, 4.4f);
    EXPECT_FLOAT_EQ(o.width, 1.8f);
    EXPECT_FLOAT_EQ(o.height, 1.2f);
    ASSERT_TRUE(o.wheels);
    EXPECT_FLOAT_EQ((*o.wheels)[0].x, 0.8f);
    EXPECT_FLOAT_EQ((*o.wheels)[2].z, -1.3f);
    // Smallest-x edge first by ascending z, then the largest-x edge back.
    EXPECT_FLOAT_EQ(o.points.front().x, -0.9f);
    EXPECT_FLOAT_EQ(o.points.front().z, -2.2f);
    EXPECT_FLOAT_EQ(o.points.back().x, 0.9f);
    EXPECT_LE(o.points.size(), 128u);
}

TEST(Kn5Outline, suspension_markers_stand_in_for_bad_wheels) {
    kwtest::Kn5Builder b;
    b.transform("CAR", 9);
    b.mesh("BODY", 0, kwtest::box_points(4.4f, 1.8f, 1.2f));
    const char* c[] = {"LF", "RF", "LR", "RR"};
    for (int i = 0; i < 4; ++i) {
        float z = i < 2 ? 1.3f : -1.3f;
        // Wheel markers sit at x = ±0.25 and suspension markers at ±0.75; the expected wheel x of
        // 0.75 shows that the suspension markers are used here.
        b.transform(std::string("WHEEL_") + c[i], 0, i % 2 ? -0.25f : 0.25f, 0, z);
        b.transform(std::string("SUSP_") + c[i], 0, i % 2 ? -0.75f : 0.75f, 0, z);
    }
    auto o = measure(b.bytes());
    ASSERT_TRUE(o.wheels);
    EXPECT_FLOAT_EQ((*o.wheels)[0].x, 0.75f);
}

TEST(Kn5Outline, limits_of_plausibility) {
    struct Case {
        float length, width;
        bool plausible;
    };
    // A 2.0 × 1.2 car passes; 7.0 long, 2.6 wide and 1.9 long each fail, so the limits lie between
    // these values.
    for (auto c : std::vector<Case>{{2.0f, 1.2f, true}, {7.0f, 1.8f, false},
                                    {4.0f, 2.6f, false}, {1.9f, 1.8f, false}}) {
        auto o = measure(car_model(c.length, c.width, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(o.plausible(), c.plausible) << c.length << " x " << c.width;
    }
}

TEST(Kn5Outline, wheelbase_bounds) {
    struct Case {
        float base;
        bool wheels;
    };
    // On a 5.0 m car a wheelbase of 1.5 is kept, while 1.4 and 4.5 drop the wheels.
    for (auto c : std::vector<Case>{{1.5f, true}, {4.5f, false}, {1.4f, false}}) {
        auto o = measure(car_model(5.0f, 1.8f, 1.2f, c.base, 1.6f));
        EXPECT_EQ(o.wheels.has_value(), c.wheels) << c.base;
    }
}

TEST(Kn5Outline, points_above_the_band_and_too_few_points) {
    auto pts = kwtest::box_points(4.4f, 1.8f, 1.2f);
    pts.push_back({5.0f, 3.0f, 9.0f});  // an antenna far above the floor
    kwtest::Kn5Builder b;
    b.mesh("BODY", 0, pts);
    auto o = measure(b.bytes());
    // The extents stay those of the box, so the high point adds neither length nor width.
    EXPECT_FLOAT_EQ(o.length, 4.4f);
    EXPECT_FLOAT_EQ(o.width, 1.8f);

    kwtest::Kn5Builder few;
    // Eight points, one of them 5 up; the expected empty outline shows these are too few to draw
    // one.
    few.mesh("BODY", 0, {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0, 0, 3}, {1, 0, 4}, {2, 0, 5},
                         {0, 5, 0}, {0, 0, 6}});
    auto f = measure(few.bytes());
    EXPECT_TRUE(f.points.empty());
}

TEST(Kn5Outline, smooth_takes_upper_median_of_window) {
    Row row{};
    row[0] = 5.0f;
    row[1] = 1.0f;
    row[2] = 3.0f;
    row[10] = 7.0f;
    row[63] = NAN;
    // Traced from the expectations, each slot takes the values within two slots either side and
    // skips empty ones. s[0] sees {5,1,3} and gives 3. s[3] sees {1,3} and gives the upper middle,
    // 3. s[5] sees nothing and stays empty.
    Row s = kn5::outline::smooth(row);
    EXPECT_EQ(*s[0], 3.0f);  // {5,1,3}
    EXPECT_EQ(*s[3], 3.0f);  // {1,3} -> upper middle
    EXPECT_EQ(*s[4], 3.0f);
    EXPECT_FALSE(s[5]);
    EXPECT_EQ(*s[8], 7.0f);
    // s[61] sees only the NaN in slot 63, and the NaN comes through.
    EXPECT_TRUE(std::isnan(*s[61]));
}

TEST(Kn5Outline, search_prefers_a_later_model_with_wheels) {
    kwtest::TempDir car;
    // Smallest file: plausible but no wheel markers.
    kwtest::Kn5Builder plain;
    plain.mesh("BODY", 0, kwtest::box_points(4.4f, 1.8f, 1.2f));
    kwtest::write_file(car / "a_lod.kn5", plain.bytes());
    auto full = car_model(4.6f, 1.9f, 1.2f, 2.6f, 1.6f);
    full.resize(full.size() + 4096);  // larger, so read second
    kwtest::write_file(car / "b_main.kn5", full);
    // Three bytes that cannot parse; the search must step over them.
    kwtest::write_file(car / "junk.kn5", std::vector<std::uint8_t>{1, 2, 3});
    // a_lod is plausible but has no wheels, so the search goes on to b_main and takes its outline.
    auto o = kn5::outline::of_car(car.path());
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->wheels);
    EXPECT_FLOAT_EQ(o->length, 4.6f);
}

TEST(Kn5Outline, large_file_is_not_read_once_a_fallback_exists) {
    kwtest::TempDir car;
    kwtest::Kn5Builder plain;
    plain.mesh("BODY", 0, kwtest::box_points(4.4f, 1.8f, 1.2f));
    kwtest::write_file(car / "lod.kn5", plain.bytes());
    auto big = car_model(4.6f, 1.9f, 1.2f, 2.6f, 1.6f);
    // Just over large_file: because lod.kn5 already gave a plausible outline, main.kn5 is not read
    // and the wheel-less lod result stands.
    big.resize(kn5::outline::large_file + 1);
    kwtest::write_file(car / "main.kn5", big);
    auto o = kn5::outline::of_car(car.path());
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->wheels);
    EXPECT_FLOAT_EQ(o->length, 4.4f);
}

}  // namespace
