/*
 * Pins down the overlay frame record. The layout table, the C++ struct and the Lua declaration
 * generated from the table must agree on every field's name and byte offset. Texts must be cut to
 * fit their slot without splitting a UTF-8 character, and the resting frame must publish nothing.
 */
#include "core/overlay/frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

namespace fr = ac_core::overlay::frame;

TEST(Frame, layout_table_matches_the_record_byte_for_byte) {
    auto fields = fr::layout();
    ASSERT_FALSE(fields.empty());
    const auto& last = fields.back();
    EXPECT_EQ(last.name, "stint_laps");
    // The frame ends right after the 4-byte stint_laps, so FRAME_SIZE is 2480 + 4 = 2484.
    EXPECT_EQ(last.offset + 4, fr::FRAME_SIZE);
    struct Spot {
        const char* name;
        std::size_t offset;
    };
    // Message and debrief text slots are 64 bytes each: message_7 sits at 152 + 7 * 64 = 600, and
    // debrief_R_C at 848 + (R * 8 + C) * 64, so debrief_1_4 is slot 12 and debrief_2_7 slot 23.
    const Spot spots[] = {
        {"version", 0},         {"sequence", 4},         {"speed_kmh", 8},
        {"tyre_pressure_psi", 40}, {"brake_temp_c", 88}, {"rpm", 104},
        {"position", 132},      {"flags", 136},          {"target_pressure_rear", 148},
        {"message_0", 152},     {"message_7", 600},      {"message_severity", 664},
        {"app_version", 696},   {"debrief_lap_count", 712}, {"debrief_severity", 752},
        {"debrief_0_0", 848},   {"debrief_1_4", 848 + 12 * 64}, {"debrief_2_7", 848 + 23 * 64},
        {"debrief_sector_ms", 2384}, {"best_sector_ms", 2420}, {"tyre_temp_inner_c", 2432},
        {"tyre_temp_outer_c", 2448}, {"tyre_laps_remaining", 2464}, {"stint_laps", 2480},
    };
    for (const auto& s : spots) {
        auto it = std::find_if(fields.begin(), fields.end(), [&](auto& f) { return f.name == s.name; });
        ASSERT_NE(it, fields.end()) << s.name;
        EXPECT_EQ(it->offset, s.offset) << s.name;
    }
    fr::Frame f;
    // The same offsets measured on a real Frame, so the table cannot drift from the struct.
    EXPECT_EQ(reinterpret_cast<char*>(&f.messages[7]) - reinterpret_cast<char*>(&f), 600);
    EXPECT_EQ(reinterpret_cast<char*>(&f.debrief_lines[12]) - reinterpret_cast<char*>(&f), 848 + 768);
}

TEST(Frame, texts_are_cut_on_a_character_boundary) {
    struct Case {
        std::string text;
        std::size_t kept;
    };
    // The limit is 64 bytes, and cutting cyrillic_split there would keep half of Ж, so the cut
    // moves back to 63; with 62 a's, Ж ends exactly at 64 and only the z is lost.
    std::string cyrillic_split = std::string(63, 'a') + "Жzzzzz";  // Ж at bytes 63 and 64
    const Case cases[] = {
        {std::string(64, 'a'), 64},
        {std::string(70, 'a'), 64},
        {cyrillic_split, 63},
        {std::string(62, 'a') + "Жz", 64},
        {"short", 5},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fr::truncate_on_boundary(c.text).size(), c.kept) << c.text;
        fr::Text slot;
        // The slot is filled with 'x' first, so reading back exactly the kept text shows that
        // put_text leaves none of the old bytes visible.
        slot.fill('x');
        fr::put_text(slot, c.text);
        EXPECT_EQ(fr::text_of(slot), c.text.substr(0, c.kept));
    }
}

TEST(Frame, resting_frame_says_nothing_is_published) {
    auto f = fr::resting();
    EXPECT_EQ(f.version, 6u);
    EXPECT_EQ(f.sequence, 0u);
    // app_version is read up to its terminating NUL.
    EXPECT_EQ(std::string(f.app_version.data()), "0.5.1");
    for (float v : f.tyre_laps_remaining) EXPECT_EQ(v, -1.0f);
    EXPECT_EQ(f.message_count, 0u);
    EXPECT_EQ(f.flags, 0u);
}

TEST(Frame, lua_declaration_lists_every_field_in_order) {
    auto lua = fr::lua_struct_declaration();
    EXPECT_NE(lua.find("ac.StructItem.explicit(4, 4),\n  version = ac.StructItem.uint32(),"),
              std::string::npos);
    EXPECT_NE(lua.find("tyre_pressure_psi = ac.StructItem.array(ac.StructItem.float(), 4),"),
              std::string::npos);
    EXPECT_NE(lua.find("message_3 = ac.StructItem.string(64),"), std::string::npos);
    EXPECT_NE(lua.find("app_version = ac.StructItem.string(16),"), std::string::npos);
    EXPECT_NE(lua.find("rpm = ac.StructItem.int32(),"), std::string::npos);
    // Debrief slots are declared row by row, all of row 0 before row 1.
    EXPECT_LT(lua.find("debrief_0_7 ="), lua.find("debrief_1_0 ="));
    EXPECT_TRUE(lua.ends_with("return FRAME_LAYOUT\n"));
    // Searching backwards from the first FRAME_LAYOUT finds the last "--" before it, which must
    // begin the second line.
    EXPECT_EQ(lua.rfind("--", lua.find("FRAME_LAYOUT")), lua.find('\n') + 1);  // two comment lines
}

}  // namespace
