/*
 * Feeds damaged and random input to several readers. The car model parser and shape builder, the
 * roadside reader and line_of get bytes, and the car shape cache gets text. The tests check that
 * nothing crashes and that the cache rejects every such entry. The Mutators are seeded, so each
 * run sees the same inputs.
 */
#include <gtest/gtest.h>

#include "src/carmodel/cache.hpp"
#include "src/carmodel/model.hpp"
#include "src/carmodel/shape.hpp"
#include "src/roadside.hpp"
#include "support/kn5_builder.hpp"
#include "support/mutate.hpp"
#include "support/temp_dir.hpp"
#include "carmodel/car_fixture.hpp"

namespace {

namespace rs = kerbwright::roadside;
namespace carmodel = kerbwright::carmodel;

// Builds a small roadside file: two i32 values and 8 zero bytes, then 20 records of 20 bytes, then
// a count and 20 records of 72 bytes.
std::vector<std::uint8_t> road_sample() {
    kwtest::Bytes b;
    b.i32(7).i32(20).zeros(8);
    for (int i = 0; i < 20; ++i) b.f32(0).f32(0).f32(float(i)).f32(float(i)).zeros(4);
    b.i32(20);
    for (int i = 0; i < 20; ++i) b.zeros(20).f32(3).f32(3).zeros(8).f32(1).zeros(12).f32(0).f32(0).f32(1).zeros(8);
    return b.data();
}

TEST(AppDamagedInput, models_and_lines_never_crash) {
    kwtest::Mutator m(99);
    auto model = kwtest::car({.rings = 10});
    auto road = road_sample();
    std::vector<rs::Vec2> lap;
    for (int i = 0; i < 64; ++i) lap.push_back({float(i % 5), float(i % 20)});
    for (int i = 0; i < 3000; ++i) {
        // One input in four is random bytes, and the rest are damaged copies of the valid model.
        auto bytes = i % 4 == 0 ? m.random_bytes(512) : m.damage(model);
        if (auto parsed = carmodel::model::parse(bytes)) {
            auto s = carmodel::shape::shape(*parsed, "x.kn5");
            // A shape from damaged input may be wrong, but its outline never exceeds 256 points.
            EXPECT_LE(s.outline.size(), 256u);
        }
        auto r = rs::read(i % 4 == 0 ? m.random_bytes(256) : m.damage(road));
        r.orient(lap);
        (void)r.edges();
        (void)r.typical_width_m();
        (void)rs::line_of(m.damage(road));
    }
}

TEST(AppDamagedInput, broken_cache_entries_are_ignored) {
    kwtest::Mutator m(5);
    kwtest::TempDir dir;
    const std::string entry = R"({"format":2,"file":"/nonexistent","bytes":1,"modified":2,"shape":{"outline":[[1,2]],"sections":[[[1,2]]],"length_m":4,"width_m":2,"height_m":1,"wheels":[{"at":[1,2],"radius_m":0.3,"width_m":null},{"at":[1,2]},{"at":[1,2]},{"at":[1,2]}],"source":"m"}})";
    for (int i = 0; i < 500; ++i) {
        // Two entries in three are damaged copies of a valid entry, and one in three is random
        // text.
        kwtest::write_file(dir / "car_shapes" / carmodel::cache::file_name("c"), i % 3 ? m.damage_text(entry) : m.random_text(200));
        EXPECT_FALSE(carmodel::cache::read(dir.path(), "c"));  // the named model never exists
    }
}

}  // namespace
