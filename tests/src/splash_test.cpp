/*
 * Tests the splash and backdrop helpers as pure functions of time and area. It also checks the
 * splash drawing through a headless recorder, which captures each frame's draw operations instead
 * of rendering them.
 */
#include <gtest/gtest.h>

#include "src/backdrop.hpp"
#include "src/splash.hpp"
#include "src/widgets/headless.hpp"

namespace kerbwright {
namespace {

// Fully opaque until 1.68 s, half at the midpoint 1.89 s, and gone at 2.1 s.
TEST(Splash, fades_out_between_1_68_and_2_1_seconds) {
    EXPECT_FLOAT_EQ(splash::fade(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(splash::fade(1.68f), 1.0f);
    EXPECT_NEAR(splash::fade(1.89f), 0.5f, 1e-4);
    EXPECT_NEAR(splash::fade(2.1f), 0.0f, 1e-6);
}

TEST(Splash, mark_size_follows_the_height_within_110_and_240) {
    // 800 and 1090 give 0.22 × height (176 and 239.8). 400 and 500 hit the floor of 110, and 1200
    // (264 by the ratio) is capped at 240.
    const std::pair<float, float> cases[] = {{400, 110}, {1200, 240}, {500, 110}, {800, 176}, {1090, 239.8f}};
    for (auto [h, s] : cases) EXPECT_NEAR(splash::mark_size(h), s, 1e-3) << h;
}

TEST(Splash, the_wave_starts_as_one_point_and_ends_with_121) {
    ImRect area(0, 0, 1200, 800);
    EXPECT_TRUE(splash::wave(area, 0.0f).empty());
    auto first = splash::wave(area, 0.001f);
    ASSERT_EQ(first.size(), 2u);  // ceil of a small positive count is one step
    float s = splash::mark_size(800);
    EXPECT_FLOAT_EQ(first[0].x, 0.0f);
    // The start sits at the vertical centre of the 800-high area, 400, moved up 0.25 and down 0.05
    // mark sizes, where the mark size is 176.
    EXPECT_NEAR(first[0].y, 400 - 0.25f * s + 0.05f * s, 1e-3);
    // From 1.05 s on, the wave stays at its full 121 points.
    EXPECT_EQ(splash::wave(area, 1.05f).size(), 121u);
    EXPECT_EQ(splash::wave(area, 5.0f).size(), 121u);
}

TEST(Splash, at_the_start_only_the_cover_and_two_empty_arms_are_drawn_and_nothing_after_2_1_s) {
    widgets::Headless h;
    using K = widgets::Recorder::Kind;
    h.frame([](widgets::Ui& ui) { splash::splash(ui, ImRect(0, 0, 1280, 800), 0.0f); });
    auto& rec = h.recorder();
    EXPECT_EQ(rec.of(K::Fill).size(), 1u);
    ASSERT_EQ(rec.of(K::Line).size(), 2u);
    // Both arms are vertical (equal x at each end) and 0.16 × 176 wide, 176 being the mark size
    // for an 800-high area.
    for (const auto* l : rec.of(K::Line)) {
        EXPECT_EQ(l->a.x, l->b.x);
        EXPECT_NEAR(l->width, 0.16f * 176, 1e-3);
    }
    EXPECT_TRUE(rec.of(K::Polyline).empty());
    EXPECT_TRUE(rec.of(K::Text).empty());
    h.frame([](widgets::Ui& ui) { splash::splash(ui, ImRect(0, 0, 1280, 800), 1.0f); });
    EXPECT_TRUE(rec.drew_text("KERBWRIGHT"));
    h.frame([](widgets::Ui& ui) { splash::splash(ui, ImRect(0, 0, 1280, 800), 2.1f); });
    // At 2.1 s the frame records no operations at all.
    EXPECT_TRUE(rec.ops.empty());
}

TEST(Backdrop, waves_have_191_points_and_come_back_after_22_seconds) {
    ImRect area(0, 0, 1000, 600);
    // The wave spans the area from its left edge to its right edge in 191 points.
    auto a = backdrop::hero(0.0f, 0.35f, 2, area, 456, 0.07f);
    ASSERT_EQ(a.size(), 191u);
    EXPECT_FLOAT_EQ(a.front().x, 0.0f);
    EXPECT_FLOAT_EQ(a.back().x, 1000.0f);
    // The phase repeats every 22 s, so 33 s is halfway through a cycle; negative time clamps to
    // phase 0.
    EXPECT_NEAR(backdrop::phase(22.0f), backdrop::phase(0.0f), 1e-6);
    EXPECT_NEAR(backdrop::phase(33.0f), 0.5f, 1e-6);
    EXPECT_EQ(backdrop::phase(-4.0f), 0.0f);
    // At phase 0 and no offset the first point sits on the baseline.
    EXPECT_NEAR(backdrop::hero(0, 0, 1, area, 456, 0.115f).front().y, 456.0f, 1e-4);
}

}  // namespace
}  // namespace kerbwright
