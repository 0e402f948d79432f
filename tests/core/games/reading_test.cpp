/*
 * Checks the text helpers of the games layer: Name's byte-limited truncation, the check that a
 * string is one plain path component, trimming of Unicode white space, and the rule for when a
 * Reading counts as an empty session.
 */
#include "core/games/reading.hpp"

#include <gtest/gtest.h>

namespace ac_core::games {
namespace {

using reading::Name;

TEST(ReadingName, keeps_longest_prefix_ending_on_a_character) {
    struct Case {
        std::string in;
        std::string kept;
    };
    // Name keeps at most 32 bytes and never splits a multi-byte sequence. 31 'c' plus a two-byte
    // sequence is 33 bytes, so the sequence is dropped. 30 'd' plus the same sequence is exactly
    // 32 bytes, so it is kept. A three-byte sequence after 30 bytes would reach 33, so it is
    // dropped too.
    const Case cases[] = {
        {"", ""},
        {std::string(40, 'a'), std::string(32, 'a')},
        {std::string(32, 'b'), std::string(32, 'b')},
        {std::string(31, 'c') + "\xC3\xA9", std::string(31, 'c')},
        {std::string(30, 'd') + "\xC3\xA9", std::string(30, 'd') + "\xC3\xA9"},
        {std::string(30, 'e') + "\xE2\x82\xAC", std::string(30, 'e')},
    };
    for (const auto& c : cases) EXPECT_EQ(Name(c.in).view(), c.kept) << c.in;
}

TEST(PlainComponent, refuses_what_could_leave_a_folder) {
    EXPECT_TRUE(plain_component("ks_ferrari_488_gt3"));
    // Only the exact names "." and ".." are refused, so a component that merely starts with dots
    // passes.
    EXPECT_TRUE(plain_component("..x"));
    for (std::string_view bad : {std::string_view(""), std::string_view("."),
                                 std::string_view(".."), std::string_view("a/b"),
                                 std::string_view("a\\b"), std::string_view("a\0b", 3),
                                 std::string_view("/")})
        EXPECT_FALSE(plain_component(bad)) << bad;
}

TEST(TrimWhite, trims_unicode_white_space_at_both_ends) {
    EXPECT_EQ(trim_white("  Max \t"), "Max");
    EXPECT_EQ(trim_white("\xC2\xA0Max Power\xE3\x80\x80"), "Max Power");
    EXPECT_EQ(trim_white(" \n "), "");
    EXPECT_EQ(trim_white("\xC3\xA9"), "\xC3\xA9");
}

TEST(Reading, empty_session_needs_no_car_and_no_engine_limit) {
    reading::Reading r;
    EXPECT_TRUE(r.is_empty_session());
    // A car model of only white space still counts as no car.
    r.fixed.car_model = "  ";
    EXPECT_TRUE(r.is_empty_session());
    r.fixed.max_rpm = 8000;
    EXPECT_FALSE(r.is_empty_session());
    r.fixed.max_rpm = 0;
    r.fixed.car_model = "bmw_m3_e30";
    EXPECT_FALSE(r.is_empty_session());
}

}  // namespace
}  // namespace ac_core::games
