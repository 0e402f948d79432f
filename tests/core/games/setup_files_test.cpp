/*
 * Checks setup files: the generated INI text is compared byte for byte with a stored sample, and
 * parsing is checked for number limits, gear sections, a byte order mark and invalid UTF-8. It
 * also covers file names and the scan of per-car setup folders under a documents folder.
 * golden_setup and golden_text supply a matching pair of setup value and expected file. The folder
 * tests build a temporary documents tree and scan it with empty or scripted folder finders.
 */
#include "core/games/setup_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/kn5_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace setups = ac_core::games::assetto_corsa::setups;
using ac_core::setup_manager::CarSetup;
using kwtest::write_file;

// Every field gets a distinct value, so a value written under the wrong section changes the text
// and fails the comparison.
CarSetup golden_setup() {
    CarSetup c;
    c.notes = "Dry\nqualifying";
    c.fuel = 30;
    c.brake_bias = 58;
    c.engine_limiter = 100;
    c.pressure_lf = 26, c.pressure_rf = 27, c.pressure_lr = 24, c.pressure_rr = 25;
    c.wing_1 = 3, c.wing_2 = 5;
    c.camber_lf = -18, c.camber_rf = -17, c.camber_lr = -12, c.camber_rr = -11;
    c.toe_lf = 1, c.toe_rf = 2, c.toe_lr = 3, c.toe_rr = 4;
    c.spring_lf = 10, c.spring_rf = 11, c.spring_lr = 8, c.spring_rr = 9;
    c.rod_length_lf = 0, c.rod_length_rf = 1, c.rod_length_lr = -3, c.rod_length_rr = -2;
    c.arb_front = 4, c.arb_rear = 2;
    c.damp_bump_lf = 5, c.damp_bump_rf = 6, c.damp_bump_lr = 4, c.damp_bump_rr = 3;
    c.damp_rebound_lf = 8, c.damp_rebound_rf = 9, c.damp_rebound_lr = 7, c.damp_rebound_rr = 6;
    c.diff_power = 40, c.diff_coast = 30, c.final_ratio = 2;
    c.gears = {12, 10, 9};
    return c;
}

std::string golden_text() {
    // Binary mode keeps line endings as stored, so the comparison is byte for byte. KW_TEST_DATA
    // gives the test data folder.
    std::ifstream in(std::string(KW_TEST_DATA) + "/setups/full_setup.ini", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SetupFiles, written_text_is_exactly_the_game_format) {
    EXPECT_EQ(setups::generate_ini_content(golden_setup()), golden_text());
}

TEST(SetupFiles, reading_back_keeps_every_number_and_eight_gears) {
    CarSetup c = golden_setup();
    // With eleven gears all of them are written, and gear index 10 goes under INTERNAL_GEAR_12.
    // Reading back keeps only the first eight.
    c.gears = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::string text = setups::generate_ini_content(c);
    EXPECT_NE(text.find("[INTERNAL_GEAR_12]\nVALUE=11\n"), std::string::npos);
    auto back = setups::parse_setup(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gears, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Gears and notes are copied over so the equality covers only the remaining fields.
    back->gears = c.gears;
    back->notes = c.notes;
    EXPECT_EQ(*back, c);
}

TEST(SetupFiles, empty_notes_write_no_section) {
    CarSetup c;
    // rfind at position 0 is a prefix test. A default setup's text must begin with the fuel
    // section, so no notes section comes before it when notes are empty.
    EXPECT_EQ(setups::generate_ini_content(c).rfind("[FUEL]\nVALUE=0\n\n[FRONT_BIAS]", 0), 0u);
}

TEST(SetupFiles, number_texts) {
    struct Case {
        const char* section;
        const char* value;
        std::uint32_t CarSetup::*u;
        std::int32_t CarSetup::*i;
        std::int64_t want;
    };
    // Each case sets exactly one of u and i. A want of 0 means the text was refused and the field
    // kept its default, while the parse as a whole still succeeds. Refused texts are a decimal, a
    // negative value for an unsigned field, 2^32, an embedded space, a double sign and a value
    // below the 32-bit minimum. A single leading plus is accepted.
    const std::vector<Case> cases{
        {"FRONT_BIAS", "58.5", &CarSetup::brake_bias, nullptr, 0},
        {"FRONT_BIAS", "+58", &CarSetup::brake_bias, nullptr, 58},
        {"PRESSURE_LF", "-1", &CarSetup::pressure_lf, nullptr, 0},
        {"FUEL", "4294967296", &CarSetup::fuel, nullptr, 0},
        {"FUEL", "1 2", &CarSetup::fuel, nullptr, 0},
        {"CAMBER_LF", "-18", nullptr, &CarSetup::camber_lf, -18},
        {"CAMBER_LF", "+-18", nullptr, &CarSetup::camber_lf, 0},
        {"CAMBER_LF", "-2147483649", nullptr, &CarSetup::camber_lf, 0},
    };
    for (const auto& c : cases) {
        auto s = setups::parse_setup(std::string("[") + c.section + "]\nVALUE=" + c.value + "\n");
        ASSERT_TRUE(s);
        std::int64_t got = c.u ? std::int64_t((*s).*c.u) : std::int64_t((*s).*c.i);
        EXPECT_EQ(got, c.want) << c.section << "=" << c.value;
    }
}

TEST(SetupFiles, gears_keep_present_ones_in_order) {
    // Gears are ordered by section number, not by where they appear in the file. INTERNAL_GEAR_12
    // holds gear index 10, so gears 1 to 8 live in sections 2 to 9. Section 10 would be a ninth
    // gear and is dropped, and the missing section 4 leaves no gap.
    auto s = setups::parse_setup(
        "[INTERNAL_GEAR_5]\nVALUE=5\n[INTERNAL_GEAR_2]\nVALUE=2\n[INTERNAL_GEAR_3]\nVALUE=3\n"
        "[INTERNAL_GEAR_10]\nVALUE=10\n");
    EXPECT_EQ(s->gears, (std::vector<std::uint32_t>{2, 3, 5}));
}

TEST(SetupFiles, byte_order_mark_and_invalid_utf8) {
    // A leading byte order mark is skipped, but invalid UTF-8 inside a value fails the whole
    // parse.
    EXPECT_EQ(setups::parse_setup("\xEF\xBB\xBF[FUEL]\nVALUE=7\n")->fuel, 7u);
    EXPECT_FALSE(setups::parse_setup("[NOTES]\nVALUE=\xFF\n"));
}

TEST(SetupFiles, file_name_joins_both_parts) { EXPECT_EQ(setups::file_name("A", "B"), "A_B.ini"); }

class SetupFolders : public ::testing::Test {
protected:
    kwtest::TempDir docs;
    // The per-car folder the scans read under the temporary documents folder. none supplies no
    // finders.
    std::filesystem::path car = docs / "Assetto Corsa" / "setups" / "ks_car";
    setups::DocumentsFinders none{};
    std::vector<std::string> names(const std::vector<CarSetup>& l) {
        std::vector<std::string> out;
        for (auto& s : l) out.push_back(s.source + ":" + s.name);
        return out;
    }
};

TEST_F(SetupFolders, track_first_then_generic_then_downloaded) {
    write_file(car / "spa" / "race.ini", "[FUEL]\nVALUE=40\n");
    write_file(car / "generic" / "safe.ini", "[FUEL]\nVALUE=50\n");
    write_file(car / "downloaded" / "Ann_Fast.ini", "[FUEL]\nVALUE=60\n");
    // Only lowercase .ini files with a non-empty stem, lying directly in the folder, are read.
    // Other endings, nested files and a folder named like an INI file are all skipped.
    for (const char* skipped : {"race.INI", ".ini", "race.ini.bak", "deep/inner.ini"})
        write_file(car / "generic" / skipped, "[FUEL]\nVALUE=1\n");
    std::filesystem::create_directories(car / "generic" / "folder.ini");
    auto l = setups::scan_folders("ks_car", "spa", docs.path(), none);
    EXPECT_EQ(names(l), (std::vector<std::string>{"spa:race", "Generic:safe", "Downloaded:Ann_Fast"}));
    EXPECT_EQ(l[0].fuel, 40u);
    EXPECT_EQ(l[0].author, "Local");
    EXPECT_EQ(l[0].car_id, "ks_car");
    EXPECT_EQ(l[0].path, car / "spa" / "race.ini");
    EXPECT_FALSE(l[0].from_server);
    EXPECT_EQ(names(setups::scan_folders("ks_car", "-", docs.path(), none)),
              (std::vector<std::string>{"Generic:safe", "Downloaded:Ann_Fast"}));
    // A track id that climbs out of the car folder is not followed. If it were, the scan would
    // read generic a second time and return three entries.
    EXPECT_EQ(setups::scan_folders("ks_car", "../ks_car/generic", docs.path(), none).size(), 2u);
    // A car id of .. yields nothing at all.
    EXPECT_TRUE(setups::scan_folders("..", "", docs.path(), none).empty());
}

TEST_F(SetupFolders, missing_documents_fall_back_to_the_prefix) {
    write_file(car / "generic" / "safe.ini", "[FUEL]\nVALUE=50\n");
    // The given documents folder does not exist, so the scan falls back to the first finder's
    // folder and finds the one file there.
    setups::DocumentsFinders finders{[&] { return std::optional(docs.path()); },
                                     [] { return std::optional<std::filesystem::path>(); }};
    EXPECT_EQ(setups::scan_folders("ks_car", "", docs / "nope", finders).size(), 1u);
    // With no documents folder and no finders there is no root, so the scan returns nothing.
    EXPECT_EQ(setups::setups_root(std::nullopt, none), std::nullopt);
    EXPECT_TRUE(setups::scan_folders("ks_car", "", std::nullopt, none).empty());
}

}  // namespace
