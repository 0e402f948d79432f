/*
 * Checks how CarClass sorts a car into a class, either from its identifier alone (from_id) or from
 * its identifier plus tags (from_tags), and the display name of each variant. The tables pin which
 * keyword wins when an identifier holds several. They also pin where tag rules part from
 * identifier rules, that an empty tag list acts like from_id, that Road is never returned, and
 * that matching runs after full Unicode lowering.
 */
#include "core/games/car_class.hpp"

#include <gtest/gtest.h>

namespace ac_core::games {
namespace {

struct IdCase {
    const char* id;
    CarClass::Value expected;
};

class CarClassFromId : public ::testing::TestWithParam<IdCase> {};

TEST_P(CarClassFromId, classifies_identifier) {
    // Comparing name() strings makes a failure print both class names, and the streamed id tells
    // which row failed.
    EXPECT_EQ(CarClass::from_id(GetParam().id).name(), CarClass(GetParam().expected).name())
        << GetParam().id;
}

// Where an identifier holds two keywords, cup and gt4 each beat gt3, while gt3 beats formula.
// mclarenf1gt1 and bmw_stx stay Unknown, yet mclaren_f1_gt1 and bmw_st_e30 are classified, so this
// table expects those keywords to count only when set apart by underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CarClassFromId,
    ::testing::Values(IdCase{"ks_porsche_911_gt3_cup_2017", CarClass::Gt4},
                      IdCase{"ks_porsche_911_gt3_r_2016", CarClass::Gt3},
                      IdCase{"KS_FERRARI_488_GT3", CarClass::Gt3},
                      IdCase{"cup_something", CarClass::Gt4},
                      IdCase{"ks_ferrari_sf15t_sf1", CarClass::Formula},
                      IdCase{"lotus_98t", CarClass::Formula},
                      IdCase{"tatuus_fa01", CarClass::Formula},
                      IdCase{"ks_audi_tt_st_cup", CarClass::Gt4},
                      IdCase{"ks_audi_a1s1_st", CarClass::Gt4},
                      IdCase{"bmw_st_e30", CarClass::TouringCar},
                      IdCase{"bmw_stx", CarClass::Unknown},
                      IdCase{"car_gt3_gt4", CarClass::Gt4},
                      IdCase{"ferrari_gte", CarClass::GrandTouringPro},
                      IdCase{"mclarenf1gt1", CarClass::Unknown},
                      IdCase{"mclaren_f1_gt1", CarClass::GrandTouringPro},
                      IdCase{"formula_gt3", CarClass::Gt3},
                      IdCase{"ks_audi_r18_lmp1", CarClass::Prototype},
                      IdCase{"ks_some_p1", CarClass::Prototype},
                      IdCase{"honda_civic_tcr", CarClass::TouringCar},
                      IdCase{"cs_racing_whatever", CarClass::TouringCar},
                      IdCase{"", CarClass::Unknown},
                      IdCase{"abarth500", CarClass::Unknown}));

// The tags list gt3 before formula, yet Formula wins: the order of the class rules, not the order
// of the tags, decides.
TEST(CarClassFromTags, keyword_order_decides_over_tag_order) {
    EXPECT_EQ(CarClass::from_tags("x", {"gt3", "formula"}), CarClass::Formula);
}

TEST(CarClassFromTags, tag_rules_differ_from_identifier_rules) {
    struct Case {
        const char* id;
        std::vector<std::string> tags;
        CarClass::Value expected;
    };
    // A vintage tag beats the gt3 in an identifier, but not the cup in ks_porsche_cup, which also
    // beats an LMP2 tag. A Street tag alone gives Unknown, not Road.
    const Case cases[] = {
        {"plain_car", {"Street"}, CarClass::Unknown},
        {"ks_ferrari_488_gt3", {"vintage"}, CarClass::Vintage},
        {"ks_porsche_cup", {"vintage"}, CarClass::Gt4},
        {"plain_car", {"GT1"}, CarClass::GrandTouringPro},
        {"plain_car", {"Open Wheel"}, CarClass::Formula},
        {"plain_car", {"Supercup"}, CarClass::Gt4},
        {"ks_porsche_cup", {"LMP2"}, CarClass::Gt4},
        {"plain_car", {"road", "Touring"}, CarClass::TouringCar},
        {"ks_audi_r8_lms", {"street", "GT3"}, CarClass::Gt3},
        {"plain_gt3", {"street"}, CarClass::Gt3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CarClass::from_tags(c.id, c.tags).name(), CarClass(c.expected).name()) << c.id;
}

TEST(CarClassFromTags, empty_list_equals_from_id_and_nothing_yields_road) {
    const char* ids[] = {"", "ks_porsche_911_gt3_cup_2017", "lotus_98t", "bmw_st_e30",
                         "mclaren_f1_gt1", "ks_audi_r18_lmp1", "road_car", "ROAD"};
    for (const char* id : ids) {
        EXPECT_EQ(CarClass::from_tags(id, {}), CarClass::from_id(id)) << id;
        // Road is a variant, yet no identifier here returns it from either function, not even
        // road_car or ROAD, and neither do road or street tags.
        EXPECT_NE(CarClass::from_id(id), CarClass::Road) << id;
        EXPECT_NE(CarClass::from_tags(id, {"road", "street"}), CarClass::Road) << id;
    }
}

TEST(CarClass, lowers_full_unicode_before_matching) {
    // Full lowering turns İ into i plus a combining dot, so VİNTAGE no longer matches vintage,
    // while Ä lowers without disturbing the GT3 keyword.
    EXPECT_EQ(CarClass::from_id("ÄUDI_GT3"), CarClass::Gt3);
    EXPECT_EQ(CarClass::from_tags("x", {"VİNTAGE"}), CarClass::Unknown);
}

TEST(CarClass, display_names_are_variant_names) {
    const char* names[] = {"Formula", "Prototype", "GrandTouringPro", "Gt3",    "Gt4",
                           "TouringCar", "Road",   "Vintage",         "Unknown"};
    // Relies on ALL holding the nine variants in exactly the order of names.
    for (std::size_t i = 0; i < CarClass::ALL.size(); ++i)
        EXPECT_EQ(CarClass(CarClass::ALL[i]).name(), names[i]);
}

}  // namespace
}  // namespace ac_core::games
