/*
 * Feeds random and damaged text and bytes through the game content parsers and file readers. A run
 * passes when nothing crashes and no AI line holds more points than its input bytes allow. The
 * samples give the ui_car.json, INI, setup and AI-line readers the shapes they expect, and a
 * seeded Mutator damages them the same way on every run.
 */
#include <gtest/gtest.h>

#include "core/games/assetto_corsa/car_data.hpp"
#include "core/games/assetto_corsa/tracks.hpp"
#include "core/games/catalogue.hpp"
#include "core/games/setup_files.hpp"
#include "core/json/lenient.hpp"
#include "support/kn5_builder.hpp"
#include "support/mutate.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace ac = ac_core::games::assetto_corsa;
using kwtest::write_file;

// Tags, specs and the torque curve mix numbers with strings, so type mismatches occur even before
// any damage.
const std::string ui_car =
    R"({"name": "Car", "brand": "B", "class": "race", "tags": ["a", 1], "year": 1999,
        "specs": {"bhp": "500 bhp", "weight": "1,200 kg", "n": 1.5},
        "torqueCurve": [["1000", 200], [2000, 300]], "powerCurve": [[1, 2]]})";
// One text holds sections from the track, tyre and setup INI files, so each parser finds its own
// sections in it.
const std::string ini = "[SECTION_0]\nTEXT=A ; c\nIN=0.1\nOUT=0.2\n[ZONE_0]\nDETECTION=1\n"
                        "START=2\nEND=3\n[PARAMETERS]\nWIDTH=1\nHEIGHT=2\nX_OFFSET=3\nZ_OFFSET=4\n"
                        "[FRONT]\nPRESSURE_IDEAL=26\n[REAR]\nPRESSURE_IDEAL=25\n[WING_1]\n";
const std::string setup = "[NOTES]\nVALUE=x\n[FUEL]\nVALUE=30\n[INTERNAL_GEAR_2]\nVALUE=12\n";

// A header of two i32 values and 8 zero bytes, then 20 records of four floats plus 4 zero bytes,
// 20 bytes each: 16 + 400 = 416 bytes.
std::vector<std::uint8_t> ai_sample() {
    kwtest::Bytes b;
    b.i32(7).i32(20).zeros(8);
    for (int i = 0; i < 20; ++i) b.f32(float(i)).f32(0).f32(float(i)).f32(float(i)).zeros(4);
    return b.data();
}

// Thousands of broken texts through the parsers in memory.
TEST(ContentDamagedInput, parsers_take_random_and_mutated_text) {
    kwtest::Mutator m(7);
    auto ai = ai_sample();
    for (int i = 0; i < 3000; ++i) {
        std::string t = i % 3 == 0 ? m.random_text(300) : m.damage_text(i % 2 ? ini : setup);
        auto doc = ac::tracks::parse_ini(t);
        (void)ac::car_data::section_value(t, "FRONT");
        (void)ac::car_data::adjustables_of(t);
        (void)ac::setups::parse_setup(t);
        std::string j = i % 3 == 0 ? m.random_text(200) : m.damage_text(ui_car);
        (void)ac_core::json::parse_lenient(j);
        auto a = m.damage(ai);
        auto line = ac::tracks::ai_line(std::string_view(reinterpret_cast<const char*>(a.data()), a.size()));
        // Fails if ai_line returns more points than whole 20-byte records fit in the damaged
        // buffer.
        EXPECT_LE(line.size() * 20, a.size());
    }
}

// A few hundred broken game folders through the file readers.
TEST(ContentDamagedInput, readers_take_broken_files) {
    kwtest::Mutator m(11);
    kwtest::TempDir root;
    auto track = root / "content" / "tracks" / "t";
    auto car = root / "content" / "cars" / "c";
    auto docs = root / "docs";
    auto model = kwtest::car_model(4.4f, 1.8f, 1.2f, 2.6f, 1.6f);
    for (int i = 0; i < 300; ++i) {
        // Every fourth round uses wholly random text instead of a damaged sample.
        auto text = [&](const std::string& s) { return i % 4 == 0 ? m.random_text(200) : m.damage_text(s); };
        for (const char* f : {"map.ini", "sections.ini", "drs_zones.ini"}) write_file(track / "data" / f, text(ini));
        write_file(track / "ai" / "fast_lane.ai", m.damage(ai_sample()));
        write_file(car / "ui" / "ui_car.json", text(ui_car));
        write_file(car / "data" / "tyres.ini", text(ini));
        write_file(car / "data" / "setup.ini", text(ini));
        write_file(car / "lod.kn5", m.damage(model));
        // The setup goes under the car's generic folder inside the documents root that
        // scan_folders is given.
        write_file(docs / "Assetto Corsa" / "setups" / "c" / "generic" / "s.ini", text(setup));
        (void)ac::tracks::read(root.path(), "t", "");
        (void)ac::tracks::read_car(root.path(), "c");
        (void)ac_core::games::catalogue::read(root.path());
        (void)ac::setups::scan_folders("c", "", docs, {});
    }
}

}  // namespace
