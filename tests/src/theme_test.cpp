/*
 * Tests the palette and theme helpers against the global look and motion settings. It covers the
 * accent and built-in colours before and after look::settle, and how theme::verdict maps a value
 * against a Window to good, warning, critical or dim. It also checks how LOUDNESS and the
 * breathing pulse change those colours, and theme::apply and restyle on a headless ImGui context.
 * ThemeTest resets look and motion both before and after each test, because the tests write those
 * globals directly.
 */
#include "src/theme.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "src/modules/look/look.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/widgets/headless.hpp"

namespace kerbwright {
namespace {

class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        look::unsettle();
        motion::reset();
    }
    void TearDown() override {
        look::unsettle();
        motion::reset();
    }
};

TEST_F(ThemeTest, accent_before_settling_follows_one_colour) {
    // With ONE_COLOUR the accent becomes the same colour as the built-in highlight.
    EXPECT_EQ(Palette::accent(), Colour::rgb(255, 165, 0));
    look::ONE_COLOUR = true;
    EXPECT_EQ(Palette::accent(), Colour::rgb(0, 180, 255));
}

TEST_F(ThemeTest, accent_after_settling_reads_slot_three_or_two) {
    look::Chosen c;
    look::settle(c, {});
    // After settling, accent reads slot 3, or slot 2 with ONE_COLOUR. The top byte of each slot is
    // not part of the compared colour.
    look::SLOTS[2] = 0xFF112233;
    look::SLOTS[3] = 0xFF445566;
    EXPECT_EQ(Palette::accent(), Colour::hex(0x445566));
    look::ONE_COLOUR = true;
    EXPECT_EQ(Palette::accent(), Colour::hex(0x112233));
}

TEST_F(ThemeTest, builtin_colours_before_settling) {
    EXPECT_EQ(Palette::text(), Colour::rgb(220, 220, 230));
    EXPECT_EQ(Palette::highlight(), Colour::rgb(0, 180, 255));
    EXPECT_EQ(Palette::border(), Colour::rgb(60, 70, 90));
    EXPECT_EQ(Palette::warning(), Colour::rgb(255, 220, 50));
    EXPECT_EQ(Palette::critical(), Colour::rgb(255, 50, 50));
    EXPECT_EQ(Palette::good(), Colour::rgb(63, 208, 127));
}

struct VerdictCase {
    float value;
    const char* expect;  // "good", "warning", "critical", "dim"
};

class VerdictTest : public ThemeTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, window_20_to_30_upper_excluded_margin_5) {
    const VerdictCase& c = GetParam();
    theme::Window w{20, 30, true};
    Colour got = theme::verdict(w, c.value, 5);
    std::string name = got == Palette::good()       ? "good"
                       : got == Palette::warning()  ? "warning"
                       : got == Palette::critical() ? "critical"
                                                    : "dim";
    EXPECT_EQ(name, c.expect) << c.value;
}

// Window [20, 30) with margin 5. Values from 20 to just under 30 are good and 30 to 35 is warning.
// 35.01 and 14 are critical. 0 and −3 count as no reading and are dim, and NaN comes out as
// warning.
INSTANTIATE_TEST_SUITE_P(Cases, VerdictTest,
                         ::testing::Values(VerdictCase{30, "warning"}, VerdictCase{35, "warning"},
                                           VerdictCase{35.01f, "critical"}, VerdictCase{20, "good"},
                                           VerdictCase{29.99f, "good"}, VerdictCase{14, "critical"},
                                           VerdictCase{0, "dim"}, VerdictCase{-3, "dim"},
                                           VerdictCase{std::nanf(""), "warning"}));

TEST_F(ThemeTest, no_reading_is_dim_even_inside_the_window) {
    // A value of 0 counts as no reading, so it is dim even though 0 lies inside [-10, 10].
    Colour dim = theme::verdict({-10, 10, false}, 0, 1);
    // 0.45 × text + 0.55 × backdrop
    EXPECT_EQ(dim, Colour::rgb(105, 105, 112));
}

TEST_F(ThemeTest, loudness_brightens_or_makes_translucent) {
    look::LOUDNESS = 1.25f;
    Colour loud = theme::verdict({0, 10, false}, 5, 1);
    // LOUDNESS 1.25 scales good's channels 63, 208, 127 to 79, 255 and 159. The 260 from green is
    // held at 255.
    EXPECT_EQ(loud, (Colour{79, 255, 159, 255}));
    look::LOUDNESS = 0.72f;
    Colour quiet = theme::verdict({0, 10, false}, 50, 1);
    // LOUDNESS below 1 scales red and alpha alike: 255 × 0.72 rounds to 184, and critical's 50 ×
    // 0.72 rounds to 36.
    EXPECT_EQ(quiet.a, 184);
    EXPECT_EQ(quiet.r, 184);
    EXPECT_EQ(quiet.g, 36);
    EXPECT_EQ(theme::verdict({0, 10, false}, 0, 1), Colour::rgb(105, 105, 112)) << "loudness leaves dim alone";
}

TEST_F(ThemeTest, red_pulses_only_with_motion_and_breath) {
    motion::CLOCK = 0.625f;  // a quarter period: the deepest dip
    theme::Window w{0, 10, false};
    EXPECT_EQ(theme::verdict(w, 50, 1), Palette::critical());
    motion::ON = true;
    motion::STRENGTH = 1;
    motion::PARTS = motion::BREATH;
    Colour pulsed = theme::verdict(w, 50, 1);
    // At this clock the breath pulse scales critical by 0.85. Good and warning stay steady, and
    // with only RISE in PARTS there is no pulse.
    EXPECT_EQ(pulsed, scaled(Palette::critical(), 0.85f));
    EXPECT_EQ(theme::verdict(w, 5, 1), Palette::good());
    EXPECT_EQ(theme::verdict(w, 10.5f, 1), Palette::warning());
    motion::PARTS = motion::RISE;
    EXPECT_EQ(theme::verdict(w, 50, 1), Palette::critical());
}

TEST_F(ThemeTest, apply_twice_never_compounds_density) {
    widgets::Headless h;
    look::DENSITY = 1.4f;
    theme::apply(*h.context());
    theme::apply(*h.context());
    ImGui::SetCurrentContext(h.context());
    // Density 1.4 applied twice still gives 11.2 = 8 × 1.4, 4.2 = 3 × 1.4 and 5.6 = 4 × 1.4. This
    // shows that each apply starts again from the base sizes.
    EXPECT_FLOAT_EQ(ImGui::GetStyle().ItemSpacing.x, 11.2f);
    EXPECT_FLOAT_EQ(ImGui::GetStyle().ItemSpacing.y, 4.2f);
    EXPECT_FLOAT_EQ(ImGui::GetStyle().FramePadding.x, 5.6f);
}

TEST_F(ThemeTest, face_follows_mixed_face) {
    widgets::Headless h;
    ImGui::SetCurrentContext(h.context());
    h.restyle();
    // The default font is Mono at 14, and MIXED_FACE switches it to Sans at 14.
    EXPECT_EQ(ImGui::GetIO().FontDefault, h.fonts().pick(widgets::Face::Mono, 14));
    look::MIXED_FACE = true;
    h.restyle();
    EXPECT_EQ(ImGui::GetIO().FontDefault, h.fonts().pick(widgets::Face::Sans, 14));
}

}  // namespace
}  // namespace kerbwright
