/*
 * Checks that model::parse turns KN5 bytes, built with Kn5Builder or kwtest::Bytes, into a model
 * whose mesh points and markers are moved by every enclosing transform, while kn5::model::parse
 * keeps the points as stored. The tests also cover triangle filtering, the name path of each node,
 * count limits, unknown node kinds, a 20000-deep chain and every truncated prefix of a valid file.
 */
#include "src/carmodel/model.hpp"

#include <gtest/gtest.h>

#include "kn5/model.hpp"
#include "support/kn5_builder.hpp"

namespace {

namespace model = kerbwright::carmodel::model;
using kn5::reader::Failure;
using kwtest::Kn5Builder;

TEST(CarModel, transforms_compose_down_the_tree) {
    Kn5Builder b;
    b.transform("root", 2, 1, 0, 0);
    b.mesh("one", 0, {{0, 0, 0}, {1, 2, 3}});
    b.transform("Inner", 1, 1, 0, 0);
    b.mesh("two", 0, {{0, 5, 0}});
    auto bytes = b.bytes();
    auto m = model::parse(bytes);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->meshes.size(), 2u);
    // Each transform here adds 1 to x. Point {1,2,3} of "one" sits under root only, so its x goes
    // 1 → 2.
    EXPECT_EQ(m->meshes[0].points[1].x, 2.0f);
    // "two" sits under root and Inner, so its x goes 0 → 1 → 2 while y keeps 5.
    EXPECT_EQ(m->meshes[1].points[0].x, 2.0f);
    EXPECT_EQ(m->meshes[1].points[0].y, 5.0f);
    EXPECT_EQ(m->markers[1].name, "Inner");
    EXPECT_EQ(m->markers[1].at.x, 2.0f);  // own translation placed by the parent
    // names() walks from the root down to the mesh and gives one upper-cased name per level.
    EXPECT_EQ(m->names(m->meshes[1]), (std::vector<std::string_view>{"ROOT", "INNER", "TWO"}));
    // The library keeps positions as stored.
    auto lib = kn5::model::parse(bytes);
    EXPECT_EQ(lib->meshes[1].points[0].x, 0.0f);
}

TEST(CarModel, triangles_need_three_valid_indices) {
    Kn5Builder b;
    // There are only three points, so the middle triple {0,1,3} refers to a missing point and is
    // dropped, which leaves two triangles.
    b.mesh("m", 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 3, 2, 1, 0});
    auto m = model::parse(b.bytes());
    ASSERT_TRUE(m);
    ASSERT_EQ(m->meshes[0].triangles.size(), 2u);
    EXPECT_EQ(m->meshes[0].triangles[1], (std::array<std::uint32_t, 3>{2, 1, 0}));
    Kn5Builder seven;
    seven.mesh("m", 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 2, 1, 0, 1});
    // The seventh index cannot complete a triangle, so only two triangles are made.
    EXPECT_EQ(model::parse(seven.bytes())->meshes[0].triangles.size(), 2u);
}

TEST(CarModel, counts_over_the_limit_fail_before_reading) {
    kwtest::Bytes t;
    // The count 16777217 is 2^24 + 1. The parse stops with OverLimit and reports that count, even
    // though all those bytes do follow.
    t.raw("sc6969").u32(5).u32(1).u32(0).text("t").u32(16777217).zeros(16777217).u32(0);
    t.u32(1).text("R").u32(0).u8(0).zeros(64);
    auto m = model::parse(t.data());
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().what, Failure::OverLimit);
    EXPECT_EQ(m.error().wanted, 16777217u);
    Kn5Builder b;
    b.node_bytes().u32(1).text("R").u32(16777217).u8(0);
    EXPECT_EQ(model::parse(b.bytes()).error().what, Failure::OverLimit);
}

TEST(CarModel, deep_chain_keeps_one_name_per_node) {
    Kn5Builder b;
    const int depth = 20000;
    for (int i = 0; i < depth; ++i) b.mesh("LEVEL", 1, {{0, 0, 0}});
    b.mesh("LEAF", 0, {{1, 1, 1}});
    auto m = model::parse(b.bytes());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->nodes.size(), std::size_t(depth + 1));
    EXPECT_EQ(m->names(m->meshes.back()).size(), std::size_t(depth + 1));
}

TEST(CarModel, unknown_kind_and_truncation) {
    Kn5Builder b;
    b.transform("R", 1);
    b.node_bytes().u32(9).text("X").u32(0).u8(0);
    auto m = model::parse(b.bytes());
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().what, Failure::UnknownKind);
    EXPECT_EQ(m.error().kind, 9u);
    Kn5Builder ok;
    ok.transform("R", 1).mesh("M", 0, {{1, 2, 3}}, {0, 0, 0});
    auto bytes = ok.bytes();
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(model::parse(std::span(bytes.data(), n))) << n;
}

}  // namespace
