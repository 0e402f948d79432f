/*
 * Checks the JSON form of car setups. setups_from_json takes an array of records, fills absent
 * optional fields with defaults, skips unknown keys and rejects the whole text when any element is
 * bad. to_json writes the record's fields in order so that from_json can read them back.
 */
#include "core/setups/car_setup.hpp"

#include <gtest/gtest.h>

namespace {

using ac_core::setup_manager::CarSetup;
using ac_core::setup_manager::setups_from_json;

TEST(CarSetupJson, reads_defaults_and_ignores_unknown_keys) {
    auto l = setups_from_json(R"([{"name": "Q", "source": "S", "camber_lf": -25,
                                    "gears": [1, 2], "track": "spa"}])");
    ASSERT_TRUE(l) << l.message();
    ASSERT_EQ(l->size(), 1u);
    const CarSetup& c = (*l)[0];
    EXPECT_EQ(c.camber_lf, -25);
    EXPECT_EQ(c.gears, (std::vector<std::uint32_t>{1, 2}));
    // Absent keys fall back to empty text, zero and false, and an empty array gives an empty list
    // rather than an error.
    EXPECT_EQ(c.author, "");
    EXPECT_EQ(c.fuel, 0u);
    EXPECT_FALSE(c.from_server);
    EXPECT_TRUE(setups_from_json("[]")->empty());
}

TEST(CarSetupJson, bad_element_rejects_the_whole_file) {
    // A missing source, a missing name, a fractional fuel, a negative wing, a repeated key and a
    // top-level object each fail the whole text.
    for (const char* text : {R"([{"source": "S"}])", R"([{"name": "Q"}])",
                             R"([{"name": "Q", "source": "S", "fuel": 12.5}])",
                             R"([{"name": "Q", "source": "S", "wing_1": -1}])",
                             R"([{"name": "Q", "source": "S", "name": "R"}])",
                             R"({"name": "Q", "source": "S"})"}) {
        EXPECT_FALSE(setups_from_json(text)) << text;
    }
    auto r = setups_from_json(R"([{"source": "S"}])");
    EXPECT_NE(r.message().find("missing field `name`"), std::string::npos) << r.message();
}

TEST(CarSetupJson, writes_keys_in_record_order_and_reads_back) {
    CarSetup c;
    c.name = "Q";
    c.source = "S";
    c.rod_length_rr = -4;
    c.final_ratio = 9;
    c.gears = {3};
    c.path = "/tmp/x.ini";
    c.from_server = true;
    auto v = c.to_json();
    std::vector<std::string> keys;
    for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(it.key());
    // The 45 keys run from name to final_ratio with the damper keys between; path and from_server
    // are not among them.
    ASSERT_EQ(keys.size(), 45u);
    EXPECT_EQ(keys[0], "name");
    EXPECT_EQ(keys[6], "gears");
    EXPECT_EQ(keys[7], "fuel");
    EXPECT_EQ(keys[35], "damp_rebound_lf");
    EXPECT_EQ(keys.back(), "final_ratio");
    auto back = CarSetup::from_json(v);
    ASSERT_TRUE(back);
    // Since path and from_server are not written, the copy read back holds their defaults, so the
    // original is reset before comparing.
    c.path.clear();
    c.from_server = false;
    EXPECT_EQ(*back, c);
}

}  // namespace
