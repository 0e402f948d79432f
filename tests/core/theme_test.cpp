/*
 * Checks Theme::all, which gives five palettes in a fixed order along with their colours. Also
 * checks Theme::by_name, which matches names without regard to ASCII case and gives Terminal for
 * any name it does not know.
 */
#include "core/theme.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ac_core::config {
namespace {

TEST(Theme, five_palettes_in_fixed_order_terminal_first) {
    const auto all = Theme::all();
    ASSERT_EQ(all.size(), 5u);
    const char* names[] = {"Terminal", "Amber", "Ice", "Paper", "Contrast"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].name, names[i]);
        // Every palette carries a description as well as a name.
        EXPECT_FALSE(all[i].description.empty());
    }
    EXPECT_EQ(all[0].colour(Theme::Background), rgb(0x0A0A0F));
    EXPECT_EQ(all[0].colour(Theme::Highlight), (Rgb{0x00, 0xB4, 0xFF}));
    EXPECT_EQ(all[3].colour(Theme::Good), rgb(0x167A4E));
    EXPECT_EQ(all[4].colour(Theme::Text), rgb(0xFFFFFF));
}

TEST(Theme, lookup_ignores_ascii_case_and_falls_back_to_terminal) {
    struct Case {
        const char* asked;
        const char* found;
    };
    // Only whole names match: "Papers" and the empty string fall back to Terminal just like an
    // unknown name.
    const Case cases[] = {{"paper", "Paper"},   {"PAPER", "Paper"},       {"Ice", "Ice"},
                          {"contrast", "Contrast"}, {"Papers", "Terminal"}, {"", "Terminal"},
                          {"nope", "Terminal"}};
    for (const auto& c : cases) EXPECT_EQ(Theme::by_name(c.asked).name, c.found) << c.asked;
}

}  // namespace
}  // namespace ac_core::config
