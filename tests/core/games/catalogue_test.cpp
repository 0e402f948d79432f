/*
 * Builds fake game installations in a temporary folder and checks what catalogue::read and
 * catalogue::build make of the cars in them. It covers which folders become entries, the defaults
 * and number parsing applied to ui_car.json, and the fields filled from data/tyres.ini and
 * data/setup.ini. The Cars fixture writes each car's UI file under content/cars/<id>, and only()
 * reads the whole folder back, expecting a single entry.
 */
#include "core/games/catalogue.hpp"

#include <gtest/gtest.h>

#include "support/kn5_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace catalogue = ac_core::games::catalogue;
using kwtest::write_file;

class Cars : public ::testing::Test {
protected:
    kwtest::TempDir root;
    std::filesystem::path cars = root / "content" / "cars";
    void car(const std::string& id, const std::string& json, const char* ui = "ui",
             const char* file = "ui_car.json") {
        write_file(cars / id / ui / file, json);
    }
    // Returns a reference into list, valid only until the next only() call rereads the folder.
    // Each call rewrites car "one", so the count stays at one across a loop.
    const catalogue::CarSpecs& only(const std::string& json) {
        car("one", json);
        list = catalogue::read(root.path());
        EXPECT_EQ(list.size(), 1u);
        return list.at(0);
    }
    std::vector<catalogue::CarSpecs> list;
};

TEST_F(Cars, files_links_and_cars_without_ui_are_not_entries) {
    car("a", "{\"name\": \"A\"}");
    // Car b is found through UI/UI_CAR.JSON, so folder and file names match in any case, while
    // find() below matches ids only with exact case.
    car("b", "{\"name\": \"B\"}", "UI", "UI_CAR.JSON");
    std::filesystem::create_directories(cars / "no_ui");
    write_file(cars / "file.txt", "x");
    // A symlink to a listed car is not listed itself, nor is a plain file or a folder without a UI
    // file.
    std::filesystem::create_directory_symlink(cars / "a", cars / "link");
    auto l = catalogue::read(root.path());
    std::vector<std::string> ids;
    for (auto& c : l) ids.push_back(c.id);
    // Sorted so the check does not depend on the order read returns.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
    ASSERT_NE(catalogue::find(l, "b"), nullptr);
    EXPECT_EQ(catalogue::find(l, "b")->name, "B");
    EXPECT_EQ(catalogue::find(l, "B"), nullptr);
}

TEST_F(Cars, array_file_gives_defaults) {
    const auto& c = only("[]");
    EXPECT_EQ(c.name, "Unknown");
    EXPECT_EQ(c.brand, "Unknown");
    EXPECT_EQ(c.class_, "street");
    EXPECT_EQ(c.bhp, "0");
    EXPECT_EQ(c.weight, "1000");
    EXPECT_EQ(c.power, 0.0f);
    EXPECT_EQ(c.weight_kg, 1000.0f);
    EXPECT_FALSE(c.year);
}

TEST_F(Cars, raw_tab_inside_a_string_keeps_the_car) {
    // A raw tab or newline inside a JSON string does not reject the file; each becomes a space.
    const auto& c = only("{\"name\": \"Fast\tCar\", \"description\": \"a\nb\"}");
    EXPECT_EQ(c.name, "Fast Car");
    EXPECT_EQ(c.description, "a b");
}

TEST_F(Cars, power_weight_year_and_class) {
    struct Case {
        const char* json;
        float power, weight;
        std::optional<std::int32_t> year;
        const char* cls;
    };
    // "1,240 kg" reads as 1240, and "lots" for bhp gives power 100, not 0. A fractional or string
    // year gives no year, and a non-string class or non-object specs falls back to the defaults.
    // 4294967296000 is 1000 × 2^32, whose low 32 bits are all zero, and the expected year is 0.
    const std::vector<Case> cases{
        {R"({"specs": {"bhp": "540 bhp", "weight": "1,240 kg"}, "year": 1998})", 540, 1240,
         1998, "street"},
        {R"({"specs": {"bhp": "lots"}, "year": 1998.5, "class": 3})", 100, 1000, std::nullopt,
         "street"},
        {R"({"specs": "x", "year": "1998", "class": "race"})", 0, 1000, std::nullopt, "race"},
        {R"({"year": 4294967296000})", 0, 1000, 0, "street"},
    };
    for (const auto& k : cases) {
        const auto& c = only(k.json);
        EXPECT_EQ(c.power, k.power) << k.json;
        EXPECT_EQ(c.weight_kg, k.weight) << k.json;
        EXPECT_EQ(c.year, k.year) << k.json;
        EXPECT_EQ(c.class_, k.cls) << k.json;
    }
}

TEST_F(Cars, data_files_fill_pressures_and_adjustables) {
    car("gt", "{}");
    write_file(cars / "gt" / "data" / "tyres.ini", "[FRONT]\nPRESSURE_IDEAL=27\n[REAR]\nPRESSURE_IDEAL=26\n");
    write_file(cars / "gt" / "data" / "setup.ini", "[WING_1]\n");
    auto l = catalogue::read(root.path());
    ASSERT_EQ(l.size(), 1u);
    // Pressures come from PRESSURE_IDEAL under [FRONT] and [REAR], and a bare [WING_1] section in
    // setup.ini is enough to mark the wing adjustable.
    EXPECT_EQ(l[0].ideal_pressures, std::pair(27.0f, 26.0f));
    ASSERT_TRUE(l[0].adjustables);
    EXPECT_TRUE(l[0].adjustables->wing);
}

TEST_F(Cars, no_installation_gives_empty_list) {
    // A missing root gives an empty list, not an error, for build and read alike.
    EXPECT_TRUE(catalogue::build(root / "missing", {}).empty());
    car("a", "{}");
    EXPECT_EQ(catalogue::build(root.path(), {}).size(), 1u);
    EXPECT_TRUE(catalogue::read(root / "nothing").empty());
}

}  // namespace
