/*
 * Checks shape::shape and CarShape::plausible. shape::shape turns a parsed car model into an
 * outline, cross sections, overall size and wheel data. CarShape::plausible rejects shapes whose
 * size or outline does not fit a car. Most cases build a car from a CarSpec with kwtest::car, then
 * parse and shape it through of(). Others build models by hand with Kn5Builder to test which
 * meshes and markers count, or drive Profile directly to test its smoothing and mirroring.
 */
#include "src/carmodel/shape.hpp"

#include <gtest/gtest.h>

#include "src/carmodel/car_fixture.hpp"

namespace {

namespace shape = kerbwright::carmodel::shape;
namespace model = kerbwright::carmodel::model;
using kwtest::CarSpec;

// Parses the fixture car for spec s and shapes it under the source name "car.kn5". A failed parse
// marks the test as failed.
shape::CarShape of(const CarSpec& s) {
    auto m = model::parse(kwtest::car(s));
    EXPECT_TRUE(m);
    return shape::shape(*m, "car.kn5");
}

TEST(CarShape, box_car_with_tyres) {
    auto s = of({});
    EXPECT_TRUE(s.plausible());
    // The default spec gives a 4.4 by 1.8 by 1.2 body with three cross sections.
    EXPECT_FLOAT_EQ(s.length_m, 4.4f);
    EXPECT_FLOAT_EQ(s.width_m, 1.8f);
    EXPECT_FLOAT_EQ(s.height_m, 1.2f);
    EXPECT_EQ(s.sections.size(), 3u);
    EXPECT_EQ(s.source, "car.kn5");
    ASSERT_TRUE(s.wheels);
    const auto& lf = (*s.wheels)[0];
    EXPECT_FLOAT_EQ(lf.at.x, 0.8f);
    EXPECT_FLOAT_EQ(lf.at.z, 1.3f);
    ASSERT_TRUE(lf.radius_m);
    EXPECT_NEAR(*lf.radius_m, 0.33f, 1e-4);
    ASSERT_TRUE(lf.width_m);
    EXPECT_NEAR(*lf.width_m, 0.25f, 1e-4);
    // The second half mirrors the first.
    const auto& o = s.outline;
    ASSERT_EQ(o.size() % 2, 0u);
    for (std::size_t i = 0; i < o.size() / 2; ++i) {
        // Mirror check: for 2n points, point i and point 2n−1−i have opposite x and the same z.
        EXPECT_EQ(o[i].x, -o[o.size() - 1 - i].x);
        EXPECT_EQ(o[i].z, o[o.size() - 1 - i].z);
    }
}

TEST(CarShape, tyre_sizes_out_of_range_leave_only_the_position) {
    // Radius 0.65 and width 0.05 fall outside the accepted tyre sizes. Both optionals stay empty,
    // while the wheel position still comes through.
    auto s = of({.tyre_radius = 0.65f, .tyre_width = 0.05f});
    ASSERT_TRUE(s.wheels);
    EXPECT_FALSE((*s.wheels)[0].radius_m);
    EXPECT_FALSE((*s.wheels)[0].width_m);
}

TEST(CarShape, body_without_triangles_has_outline_but_no_sections) {
    auto s = of({.triangles = false});
    EXPECT_TRUE(s.plausible());
    EXPECT_TRUE(s.sections.empty());
}

TEST(CarShape, only_wheel_and_rim_meshes_give_nothing) {
    kwtest::Kn5Builder b;
    b.transform("WHEEL_LF", 1);
    b.mesh("TYRE", 0, kwtest::box_points(4, 2, 1));
    b.mesh("BODY_RIM", 0, kwtest::box_points(4, 2, 1));
    auto m = model::parse(b.bytes());
    auto s = shape::shape(*m, "x.kn5");
    // The TYRE mesh under WHEEL_LF and the BODY_RIM mesh are both left out of the body. The
    // outline is therefore empty and the shape fails plausibility.
    EXPECT_TRUE(s.outline.empty());
    EXPECT_FALSE(s.plausible());
}

TEST(CarShape, antenna_above_the_band_changes_nothing) {
    auto bytes = kwtest::car({});
    kwtest::Kn5Builder b;
    b.transform("ROOT", 2);
    auto body = kwtest::tube(4.4f, 1.8f, 1.2f);
    b.mesh("BODY", 0, body.points, body.indices);
    // The antenna points sit near y 3, well above the 1.2 high body, and its length and width stay
    // those of the body alone.
    b.mesh("ANTENNA", 0, {{3, 2.9f, 5}, {3.1f, 3.0f, 5}, {3, 3.0f, 6}}, {0, 1, 2});
    auto s = shape::shape(*model::parse(b.bytes()), "x.kn5");
    EXPECT_FLOAT_EQ(s.length_m, 4.4f);
    EXPECT_FLOAT_EQ(s.width_m, 1.8f);
}

TEST(CarShape, suspension_markers_give_positions_without_tyre_sizes) {
    kwtest::Kn5Builder b;
    b.transform("ROOT", 5);
    auto body = kwtest::tube(4.4f, 1.8f, 1.2f);
    b.mesh("BODY", 0, body.points, body.indices);
    const char* c[] = {"LF", "RF", "LR", "RR"};
    for (int i = 0; i < 4; ++i)
        b.transform(std::string("SUSP_") + c[i], 0, i % 2 ? -0.8f : 0.8f, 0, i < 2 ? 1.3f : -1.3f);
    auto s = shape::shape(*model::parse(b.bytes()), "x.kn5");
    ASSERT_TRUE(s.wheels);
    EXPECT_FLOAT_EQ((*s.wheels)[3].at.x, -0.8f);
    // No tyre mesh exists, so index 3 takes its position from the SUSP_RR marker and its radius
    // stays empty.
    EXPECT_FALSE((*s.wheels)[3].radius_m);
}

TEST(CarShape, plausibility_bounds) {
    struct Case {
        CarSpec spec;
        bool plausible;
    };
    // Unset fields keep the CarSpec defaults. For example, {.wheelbase = 1.5f} is a 4.4 long car
    // with a 1.5 wheelbase, and it fails.
    for (const auto& c : std::vector<Case>{{{.length = 7.0f}, false},
                                           {{.width = 2.6f}, false},
                                           {{.length = 2.0f, .wheelbase = 1.6f}, true},
                                           {{.length = 5.0f, .wheelbase = 4.0f}, false},
                                           {{.wheelbase = 1.5f}, false}}) {
        EXPECT_EQ(of(c.spec).plausible(), c.plausible)
            << c.spec.length << " " << c.spec.width << " " << c.spec.wheelbase;
    }
    shape::CarShape fifteen;
    fifteen.outline.resize(15);
    fifteen.length_m = 4, fifteen.width_m = 2;
    // With length 4 and width 2, an outline of 15 points fails and one of 16 passes, so 16 is the
    // smallest accepted count.
    EXPECT_FALSE(fifteen.plausible());
    fifteen.outline.resize(16);
    EXPECT_TRUE(fifteen.plausible());
}

TEST(CarShape, ring_smooths_and_mirrors) {
    shape::Profile p;
    p.start = 0;
    p.span = 127;
    p.keep(10, 1.0f);
    p.keep(10, 0.5f);  // the larger stays
    auto ring = p.ring();
    // One bin spreads over the median window (10±3) and then the mean window (±2).
    ASSERT_EQ(ring.size(), 2u * 11u);
    // After smoothing, bins 10−3−2 = 5 through 10+3+2 = 15 carry the value, 11 bins in all. The
    // first ring point is bin 5, with the kept 1.0 as its x.
    EXPECT_FLOAT_EQ(ring.front().z, 5.0f);
    EXPECT_FLOAT_EQ(ring.front().x, 1.0f);
    // The ring comes back along the mirrored side, so the last point has x −1.0.
    EXPECT_FLOAT_EQ(ring.back().x, -1.0f);
}

}  // namespace
