/*
 * Tests the unicode helpers on tables of input and expected output, printing the input when a case
 * fails. replace_invalid swaps each ill-formed UTF-8 piece for U+FFFD, and valid_utf8 must agree
 * with it. to_lower and to_upper apply case mappings that can change length or depend on context.
 * lower_first changes only the leading character, and has_lowercase reports whether any lower-case
 * letter appears.
 */
#include "core/util/unicode.hpp"

#include <gtest/gtest.h>

namespace ac_core::unicode {
namespace {

TEST(Unicode, invalid_sequences_become_one_replacement_each) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain", "plain"},
        {"Передние", "Передние"},
        {"a\xff" "b", "a\uFFFD" "b"},
        // A truncated three-byte sequence is one maximal subpart, then the next byte stands alone.
        {"\xe2\x82" "x", "\uFFFD" "x"},
        {"\xe2\x82", "\uFFFD"},
        // Overlong forms, surrogates and code points past U+10FFFF are refused byte by byte.
        {"\xc0\xaf", "\uFFFD\uFFFD"},
        {"\xe0\x80\xaf", "\uFFFD\uFFFD\uFFFD"},
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xf0\x9f\x8f\x81", "\U0001F3C1"},
        {"\x80\x80", "\uFFFD\uFFFD"},
    };
    for (auto [in, out] : cases) {
        EXPECT_EQ(replace_invalid(in), out) << in;
        // An input counts as valid exactly when replacement leaves it unchanged, so one table
        // checks both functions.
        EXPECT_EQ(valid_utf8(in), in == out) << in;
    }
    EXPECT_TRUE(valid_utf8(""));
    // The embedded NUL is valid UTF-8; the three-byte string_view keeps it, where a bare literal
    // would end at it.
    EXPECT_TRUE(valid_utf8(std::string_view("a\0b", 3)));
}

TEST(Unicode, case_mapping_covers_the_whole_repertoire) {
    struct Case {
        std::string_view in, lower, upper;
    };
    const Case cases[] = {
        {"ACS.EXE", "acs.exe", "ACS.EXE"},
        {"Все Четыре", "все четыре", "ВСЕ ЧЕТЫРЕ"},
        {"C:\\Games\\AcS.ExE", "c:\\games\\acs.exe", "C:\\GAMES\\ACS.EXE"},
        {"Straße", "straße", "STRASSE"},
        {"\u0130", "i\u0307", "\u0130"},
        // A capital sigma that ends a word lower-cases to the final form.
        {"ΟΔΟΣ ΣΑ", "οδος σα", "ΟΔΟΣ ΣΑ"},
        {"Ǆ", "ǆ", "Ǆ"},
        {"a\xff", "a\uFFFD", "A\uFFFD"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_lower(c.in), c.lower) << c.in;
        EXPECT_EQ(to_upper(c.in), c.upper) << c.in;
    }
}

TEST(Unicode, lower_first_changes_only_the_first_character) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Fronts", "fronts"},
        {"Передние колёса", "передние колёса"},
        {"FL/RR", "fL/RR"},
        {"ÉTÉ", "éTÉ"},
        {"Σ", "σ"},
        {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(lower_first(in), out) << in;
}

TEST(Unicode, lower_case_letters_are_told_apart) {
    // ª and ß count as lower-case letters; digits, spaces, signs and the empty text do not.
    const std::pair<std::string_view, bool> cases[] = {
        {"Fronts", true}, {"FL/RR", false}, {"Все", true}, {"ВСЕ", false},
        {"12 %", false},  {"ª", true},      {"ß", true},   {"", false},
    };
    for (auto [text, has] : cases) EXPECT_EQ(has_lowercase(text), has) << text;
}

}  // namespace
}  // namespace ac_core::unicode
