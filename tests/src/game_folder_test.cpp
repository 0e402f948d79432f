// One generated game folder read the way the live pipeline reads it on a new car and track.
#include <gtest/gtest.h>

#include "core/games/assetto_corsa/paths.hpp"
#include "core/games/assetto_corsa/tracks.hpp"
#include "core/games/catalogue.hpp"
#include "core/games/setup_files.hpp"
#include "src/carmodel/car_fixture.hpp"
#include "src/carmodel/car_shape.hpp"
#include "src/roadside.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace ac = ac_core::games::assetto_corsa;
namespace fs = std::filesystem;
using kwtest::write_file;

// Builds a lane file in memory: a 16-byte header (7, the point count and eight zero bytes), then
// 20 bytes for each point, with the index written as its first and fourth float. With widths, a
// second count and 72 bytes for each point follow.
std::vector<std::uint8_t> lane(int n, bool widths) {
    kwtest::Bytes b;
    b.i32(7).i32(n).zeros(8);
    for (int i = 0; i < n; ++i) b.f32(float(i)).f32(2).f32(0).f32(float(i)).zeros(4);
    // Without widths the bytes end after the points, which is the form the pit lane below uses.
    if (!widths) return b.data();
    b.i32(n);
    for (int i = 0; i < n; ++i) b.zeros(20).f32(4).f32(5).zeros(8).f32(0).f32(1).f32(0).zeros(4).f32(1).f32(0).f32(0).zeros(8);
    return b.data();
}

TEST(GameFolder, track_car_catalogue_and_setups_from_one_installation) {
    kwtest::TempDir t;
    const fs::path lib = t / "steam";
    const fs::path root = lib / "steamapps" / "common" / "assettocorsa";
    const fs::path track = root / "content" / "tracks" / "spa";
    const fs::path car = root / "content" / "cars" / "ks_gt3";
    write_file(track / "map.png", "png");
    write_file(track / "gp" / "data" / "sections.ini", "[SECTION_0]\nTEXT=La Source\nIN=0\nOUT=0.1\n");
    // The fast lane sits in the layout's ai folder, but the pit lane sits in the track's own ai
    // folder, and ai_file for layout gp is expected to find both.
    write_file(track / "gp" / "ai" / "fast_lane.ai", lane(40, true));
    write_file(track / "ai" / "pit_lane.ai", lane(12, false));
    // The tab in the name is expected to come back from read_car as a plain space.
    write_file(car / "ui" / "ui_car.json", "{\"name\": \"GT3\tCar\", \"class\": \"race\", \"specs\": {\"bhp\": \"500 bhp\"}}");
    write_file(car / "data" / "tyres.ini", "[FRONT]\nPRESSURE_IDEAL=27\n[REAR]\nPRESSURE_IDEAL=27\n");
    write_file(car / "main.kn5", kwtest::car({.padding = 2500}));
    const fs::path docs = t / "docs";
    write_file(docs / "Assetto Corsa" / "setups" / "ks_gt3" / "spa" / "quali.ini", "[FUEL]\nVALUE=20\n");

    // The first library path does not exist, so the root must be found under the second.
    auto install = ac::paths::ac_install_root(std::nullopt, {t / "other", lib});
    ASSERT_EQ(install, root);

    auto facts = ac::tracks::read(*install, "spa", "gp");
    // 0.05 lies between the section's IN of 0 and OUT of 0.1.
    EXPECT_EQ(facts.name_at(0.05f), "La Source");
    EXPECT_EQ(facts.line.size(), 40u);
    auto fast = kerbwright::roadside::ai_file(facts.folder, "gp", "fast_lane.ai");
    auto pit = kerbwright::roadside::ai_file(facts.folder, "gp", "pit_lane.ai");
    ASSERT_TRUE(fast && pit);
    auto road = kerbwright::roadside::read(*kn5::model::read_file(*fast));
    EXPECT_EQ(road.points.size(), 40u);
    EXPECT_EQ(road.typical_width_m(), 9.0f);
    auto pit_line = kerbwright::roadside::line_of(*kn5::model::read_file(*pit));
    ASSERT_TRUE(pit_line);
    EXPECT_EQ(pit_line->points.size(), 12u);

    auto data = ac::tracks::read_car(*install, "ks_gt3");
    EXPECT_EQ(data.name, "GT3 Car");
    ASSERT_TRUE(data.footprint);
    EXPECT_TRUE(data.footprint->wheels);

    const fs::path app = t / "app";
    auto shape = kerbwright::carmodel::car_shape("ks_gt3", *install / "content" / "cars" / "ks_gt3", app);
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->wheels);
    // car_shape is expected to leave exactly one entry in app/car_shapes.
    EXPECT_EQ(std::distance(fs::directory_iterator(app / "car_shapes"), fs::directory_iterator()), 1);

    auto cars = ac_core::games::catalogue::build(std::nullopt, {lib});
    ASSERT_EQ(cars.size(), 1u);
    // The power comes from the text "500 bhp" in ui_car.json, and both pressures come from the
    // PRESSURE_IDEAL values in tyres.ini.
    EXPECT_EQ(cars[0].power, 500.0f);
    EXPECT_EQ(cars[0].ideal_pressures, std::pair(27.0f, 27.0f));

    // The only setup written is docs/Assetto Corsa/setups/ks_gt3/spa/quali.ini, and its FUEL VALUE
    // of 20 is expected back as fuel.
    auto setups = ac::setups::scan_folders("ks_gt3", "spa", docs, {});
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].fuel, 20u);
}

}  // namespace
