/*
 * Checks how a car folder under content/cars is read: the ui_car.json texts and specs, the badge
 * image, a footprint measured from a lod.kn5 model, tyre ideal pressures from tyres.ini, and setup
 * adjustables taken from section names. Each CarFolder test writes files into a fresh temporary
 * root and reads them back, so no test depends on another test's files. Bad or missing input is
 * expected to give empty or absent values rather than errors.
 */
#include <gtest/gtest.h>

#include "core/games/assetto_corsa/car_data.hpp"
#include "core/games/assetto_corsa/tracks.hpp"
#include "support/kn5_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace ac = ac_core::games::assetto_corsa;
using kwtest::write_file;

class CarFolder : public ::testing::Test {
protected:
    kwtest::TempDir root;
    // Built from root when the fixture is constructed, so each test gets its own ks_car path.
    std::filesystem::path car = root / "content" / "cars" / "ks_car";
};

TEST_F(CarFolder, ui_file_with_raw_breaks_reads_with_footprint_and_badge) {
    // The JSON holds a raw tab and a raw newline inside strings, non-string tags, null and list
    // specs, a string torque point and a non-array power curve, and each one exercises a separate
    // tolerance of the reader.
    write_file(car / "ui" / "ui_car.json",
               "{\"name\": \"Car\tOne\", \"brand\": \"Make\", \"class\": \"race\",\n"
               "\"description\": \"line one\nline two\",\n"
               "\"tags\": [\"GT3\", 5, \"semislick\"],\n"
               "\"specs\": {\"weight\": \"1200kg\", \"bhp\": \"500bhp\", \"topspeed\": 290,\n"
               "  \"ratio\": 2.5, \"abs\": true, \"none\": null, \"list\": [1]},\n"
               "\"torqueCurve\": [[\"1000\", 200], [2000, 300]], \"powerCurve\": \"x\"}");
    write_file(car / "ui" / "badge.png", "png");
    // The model's first two numbers come back as length and width; the outline starts at half the
    // width, 1.8 / 2 = 0.9, and at half the length back, -4.4 / 2 = -2.2.
    write_file(car / "lod.kn5", kwtest::car_model(4.4f, 1.8f, 1.2f, 2.6f, 1.6f));
    auto data = ac::tracks::read_car(root.path(), "ks_car");
    EXPECT_EQ(data.name, "Car One");
    EXPECT_EQ(data.brand, "Make");
    EXPECT_EQ(data.class_, "race");
    // The number 5 is dropped, so only string tags are kept.
    EXPECT_EQ(data.tags, (std::vector<std::string>{"GT3", "semislick"}));
    using P = std::pair<std::string, std::string>;
    // Specs come back sorted by key, with the null and list values dropped and numbers and true
    // turned into text.
    EXPECT_EQ(data.specs, (std::vector<P>{{"abs", "true"}, {"bhp", "500bhp"}, {"ratio", "2.5"},
                                          {"topspeed", "290"}, {"weight", "1200kg"}}));
    // The string "1000" still counts as a torque point.
    EXPECT_EQ(data.torque_curve.size(), 2u);
    EXPECT_TRUE(data.power_curve.empty());
    EXPECT_TRUE(data.badge);
    ASSERT_TRUE(data.footprint);
    const auto& f = *data.footprint;
    EXPECT_FLOAT_EQ(f.length_m, 4.4f);
    EXPECT_FLOAT_EQ(f.width_m, 1.8f);
    ASSERT_TRUE(f.wheels);
    // Right side (greatest x) first, from least z.
    EXPECT_FLOAT_EQ(f.outline.front().x, 0.9f);
    EXPECT_FLOAT_EQ(f.outline.front().z, -2.2f);
    EXPECT_FLOAT_EQ(f.outline.back().x, -0.9f);
}

TEST_F(CarFolder, folder_names_are_used_exactly) {
    // An upper-case UI folder is not found, yet the model in the car folder still gives a
    // footprint.
    write_file(car / "UI" / "ui_car.json", "{\"name\": \"Car\"}");
    write_file(car / "lod.kn5", kwtest::car_model(4.4f, 1.8f, 1.2f, 2.6f, 1.6f));
    auto data = ac::tracks::read_car(root.path(), "ks_car");
    EXPECT_TRUE(data.name.empty());
    EXPECT_TRUE(data.footprint);
}

TEST_F(CarFolder, non_object_or_broken_json_gives_empty_texts) {
    write_file(car / "ui" / "badge.png", "png");
    // A top-level array is not an object: the texts stay empty, but the badge is still found.
    write_file(car / "ui" / "ui_car.json", "[1, 2]");
    auto a = ac::tracks::read_car(root.path(), "ks_car");
    EXPECT_TRUE(a.name.empty());
    EXPECT_TRUE(a.badge);
    // Truncated JSON also loses the badge, unlike the array case above.
    write_file(car / "ui" / "ui_car.json", "{\"name\": ");
    auto b = ac::tracks::read_car(root.path(), "ks_car");
    EXPECT_FALSE(b.badge);
}

TEST_F(CarFolder, bad_identifier_gives_empty_car) {
    // The planted name sits next to the car folders, and none of the identifiers below may reach
    // it.
    write_file(root / "content" / "cars" / "ui" / "ui_car.json", "{\"name\": \"Leak\"}");
    for (const char* id : {"..", "ks_car/..", "", "a\\b"}) {
        auto data = ac::tracks::read_car(root / "content" / "cars" / "x", id);
        EXPECT_TRUE(data.name.empty()) << id;
        EXPECT_FALSE(data.footprint);
    }
}

TEST_F(CarFolder, ideal_pressures) {
    struct Case {
        const char* tyres;
        std::optional<std::pair<float, float>> want;
    };
    // Section names match in any case and CRLF is accepted; a fractional value, a duplicate key
    // whose first value is bad, or a missing rear value gives nothing.
    const std::vector<Case> cases{
        {"[FRONT]\nPRESSURE_IDEAL=26 ; cold\n[REAR]\npressure_ideal = 45\n", std::pair{26.f, 45.f}},
        {"[FRONT]\nPRESSURE_IDEAL=26\n[REAR]\npressure_ideal = 45.5\n", std::nullopt},
        {"[FRONT]\nPRESSURE_IDEAL=x\nPRESSURE_IDEAL=26\n[REAR]\nPRESSURE_IDEAL=26\n", std::nullopt},
        {"[front]\r\nPRESSURE_IDEAL=10\r\n[REAR]\r\nPRESSURE_IDEAL=20\r\n", std::pair{10.f, 20.f}},
        {"[FRONT]\nPRESSURE_IDEAL=26\n[FRONT_2]\n[REAR]\n", std::nullopt},
    };
    for (const auto& c : cases) {
        write_file(car / "data" / "tyres.ini", c.tyres);
        EXPECT_EQ(ac::car_data::ideal_pressures(car), c.want) << c.tyres;
    }
    std::filesystem::remove(car / "data" / "tyres.ini");
    // With only a packed data file and no tyres.ini, there is nothing to read.
    write_file(car / "data.acd", "packed");
    EXPECT_EQ(ac::car_data::ideal_pressures(car), std::nullopt);
}

TEST(CarAdjustables, flags_from_section_names) {
    // Indentation around a section name is tolerated, and keys inside sections do not matter.
    auto a = ac::car_data::adjustables_of("[WING_1]\n[ARB_FRONT]\n  [FRONT_BIAS]  \nVALUE=1\n");
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, (ac::Adjustables{true, true, false, false, false, true, false}));
    auto b = ac::car_data::adjustables_of("[SPRING_RATE_LF]\n[DAMP_BUMP\n[DIFF_POWER]\n"
                                          "[ROD_LENGTH_LF]\n[front_bias]\n");
    // Lower-case front_bias does not set the flag that FRONT_BIAS set in the first case.
    EXPECT_EQ(*b, (ac::Adjustables{false, false, true, true, true, false, true}));
    // An empty section name gives all flags false, while text with no section at all gives no
    // result.
    EXPECT_EQ(ac::car_data::adjustables_of("[]"), ac::Adjustables{});
    EXPECT_EQ(ac::car_data::adjustables_of("VALUE=1\n"), std::nullopt);
}

}  // namespace
