/*
 * Exercises the text and path helpers shared by the content readers: loose and strict number
 * parsing, ASCII-only case-insensitive file lookup, numeric pair extraction from JSON,
 * single-component name checks and control-character replacement. Each test is table-driven or
 * self-contained.
 */
#include "core/games/assetto_corsa/content.hpp"

#include <gtest/gtest.h>

#include "support/kn5_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace content = ac_core::games::assetto_corsa::content;

TEST(Content, extract_number_keeps_digits_and_one_dot) {
    struct Case {
        const char* text;
        std::optional<float> want;
    };
    // Commas are skipped, a minus sign is dropped and a second dot refuses the text, so "1,234.5
    // kg" gives 1234.5 and "-5" gives 5.
    for (auto c : std::vector<Case>{{"350 hp", 350.0f},
                                    {"1,234.5 kg", 1234.5f},
                                    {"-5", 5.0f},
                                    {"1.2.3", std::nullopt},
                                    {"n/a", std::nullopt},
                                    {"", std::nullopt}}) {
        EXPECT_EQ(content::extract_number(c.text), c.want) << c.text;
    }
}

TEST(Content, parse_number_takes_the_whole_trimmed_value) {
    struct Case {
        const char* text;
        std::optional<float> want;
    };
    // Unlike extract_number, the whole trimmed text must be one decimal number, so infinity, hex,
    // a bare exponent and inner spaces are refused.
    for (auto c : std::vector<Case>{{" 0.25 ", 0.25f},
                                    {"-1e2", -100.0f},
                                    {"+3", 3.0f},
                                    {".5", 0.5f},
                                    {"5.", 5.0f},
                                    {"auto", std::nullopt},
                                    {"1 2", std::nullopt},
                                    {"inf", std::nullopt},
                                    {"1e", std::nullopt},
                                    {"0x10", std::nullopt}}) {
        EXPECT_EQ(content::parse_number(c.text), c.want) << c.text;
    }
}

TEST(Content, find_case_insensitive_folds_ascii_only) {
    kwtest::TempDir dir;
    kwtest::write_file(dir / "ui_car.json", "{}");
    kwtest::write_file(dir / "\xC3\xA9t\xC3\xA9.txt", "x");  // été
    auto found = content::find_case_insensitive(dir.path(), "UI_CAR.JSON");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->filename(), "ui_car.json");
    // The upper-case form of the non-ASCII name does not match, because only ASCII letters fold.
    EXPECT_FALSE(content::find_case_insensitive(dir.path(), "\xC3\x89T\xC3\x89.txt"));
    EXPECT_FALSE(content::find_case_insensitive(dir / "missing", "x"));
}

TEST(Content, pairs_of_skips_what_is_not_a_pair) {
    // Numeric strings count as numbers and extra elements are ignored, so [1, 2, 3] yields (1, 2);
    // the single element, the non-array and the boolean entry are skipped.
    auto v = ac_core::json::Value::parse(R"([["6500", 320], [7000], "x", [1, 2, 3], [true, 1]])");
    auto pairs = content::pairs_of(v);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], std::make_pair(6500.0f, 320.0f));
    EXPECT_EQ(pairs[1], std::make_pair(1.0f, 2.0f));
}

TEST(Content, plain_component_refuses_what_would_leave_the_folder) {
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/abs"})
        EXPECT_FALSE(content::plain_component(bad)) << bad;
    // An embedded NUL is refused too, which is why the length is passed explicitly.
    EXPECT_FALSE(content::plain_component(std::string_view("a\0b", 3)));
    // Runs of three or more dots, a leading dot and spaces are all allowed.
    for (const char* good : {"ks_ferrari", "spa", "...", ".hidden", "a b"})
        EXPECT_TRUE(content::plain_component(good)) << good;
}

TEST(Content, control_characters_become_spaces) {
    // The multi-byte control sequence becomes a single space, while the two-byte letter is kept
    // intact.
    EXPECT_EQ(content::replace_controls("a\tb\nc\x7F" "d\xC2\x85" "e\xC3\xA9"),
              "a b c d e\xC3\xA9");
}

}  // namespace
