/*
 * Tests the button, tabs and logo widgets by drawing frames in the KitTest fixture and reading
 * back the recorded draw operations. It checks sizes, colours and click results, and the timing of
 * the hover fade. It also checks how a tab strip fits titles into a narrow width, the module-tab
 * drop-down and the logo's stroke width. The test rebuilds the widgets each frame, so state such
 * as the open drop-down or the hover fade must carry over between frames inside the widgets.
 */
#include "src/widgets/button.hpp"
#include "src/widgets/logo.hpp"
#include "src/widgets/tabs.hpp"
#include "src/widgets/fixture.hpp"

namespace kerbwright::widgets {
namespace {

using Kind = Recorder::Kind;

TEST_F(KitTest, button_width_counts_characters_not_bytes) {
    // The "—" is three bytes but one character, so "A — B" counts as five characters. The widths
    // fit 8.2 px per character plus 26: 9 × 8.2 + 26 = 99.8 and 5 × 8.2 + 26 = 67.0.
    for (auto [label, width] : {std::pair{"123456789", 99.8f}, std::pair{"A — B", 67.0f}}) {
        h->frame([&](Ui& ui) { button::press(ui, label); });
        auto outline = rec().of(Kind::Outline);
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_NEAR(outline[0]->b.x - outline[0]->a.x, width, 1e-3) << label;
        // The button is 30 px high whatever its label.
        EXPECT_NEAR(outline[0]->b.y - outline[0]->a.y, 30.0f, 1e-3);
    }
}

TEST_F(KitTest, muted_button_still_reports_its_click) {
    bool clicked = false;
    auto draw = [&](Ui& ui) { clicked |= button::press(ui, "USE IT", true); };
    // A muted button still returns true when it is clicked.
    h->click(ImVec2(20, 20), draw);
    EXPECT_TRUE(clicked);
}

TEST_F(KitTest, muted_label_is_lit_until_hovered_half_way) {
    h->frame([&](Ui& ui) { button::press(ui, "GO", true); });
    // A muted label is drawn in highlight, while an unmuted one without hover is black.
    EXPECT_EQ(rec().text_op("GO")->colour, Palette::highlight());
    h->frame([&](Ui& ui) { button::press(ui, "GO", false); });
    EXPECT_EQ(rec().text_op("GO")->colour, Colour::rgb(0, 0, 0));
}

TEST_F(KitTest, hover_fade_takes_fixed_time_without_motion_and_paced_time_with_it) {
    EXPECT_FLOAT_EQ(motion::hover_seconds(), 0.12f);
    motion::ON = true;
    motion::STRENGTH = 1.0f;
    motion::PACE = 1.6f;
    EXPECT_NEAR(motion::hover_seconds(), 0.352f, 1e-6);
    motion::ON = false;
    // The fill reaches full white mix 0.12 s after the pointer arrives.
    auto draw = [&](Ui& ui) { button::press(ui, "GO"); };
    h->pointer_away();
    h->frame(draw);
    h->pointer(ImVec2(10, 10));
    h->frame(draw);
    // Two steps of 0.06 s make up the 0.12 s fade. The colour is part way after the first, and
    // after the second the fill is highlight mixed 0.28 toward white.
    h->frame(draw, 0.06f);
    Colour half = fills()[0]->colour;
    h->frame(draw, 0.06f);
    Colour full = fills()[0]->colour;
    EXPECT_EQ(full, blended(Palette::highlight(), Colour::rgb(255, 255, 255), 0.28f));
    EXPECT_NE(half, full);
}

TEST_F(KitTest, sub_strip_returns_current_unless_a_view_is_clicked) {
    std::vector<std::string> views = {"ONE", "TWO", "THREE"};
    std::size_t got = 9;
    // Without a click, sub_strip returns the current index, 1.
    h->frame([&](Ui& ui) { got = tabs::sub_strip(ui, views, 1); });
    EXPECT_EQ(got, 1u);
    auto second = rec().text_op("THREE");
    ASSERT_TRUE(second);
    std::size_t clicked = 1;
    h->click(ImVec2(second->a.x + 2, second->a.y + 4), [&](Ui& ui) {
        std::size_t r = tabs::sub_strip(ui, views, 1);
        // A click may draw more than one frame, so only an index that differs from the current one
        // is kept.
        if (r != 1) clicked = r;
    });
    EXPECT_EQ(clicked, 2u);
}

struct StripCase {
    float width;
    int count;
    float pad;        // expected padding per tab
    bool shrunk;      // font below 14
};

class StripTest : public KitTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripTest, padding_drops_then_the_font_shrinks_never_below_nine) {
    const StripCase& c = GetParam();
    std::vector<std::string> titles;
    for (int i = 0; i < c.count; ++i) titles.push_back("TELEMETRY");
    std::size_t selected = 0;
    h->frame([&](Ui& ui) {
        ImGui::BeginChild("narrow", ImVec2(c.width, 60));
        tabs::strip(ui, titles, selected, {});
        ImGui::EndChild();
    });
    auto t = texts();
    ASSERT_EQ(t.size(), titles.size());
    EXPECT_EQ(t[0]->width < 14.0f, c.shrunk);
    EXPECT_GE(t[0]->width, 9.0f);
    // Padding is the step between tab starts minus the measured title width at the drawn size.
    float text_w = widgets::measure(h->fonts(), Face::Mono, t[0]->width, "TELEMETRY").x;
    float step = t[1]->a.x - t[0]->a.x;
    EXPECT_NEAR(step - text_w, c.pad, 0.05f);
}

// At 1200 px five tabs keep 20 px padding, and at 430 px padding has fallen to 7 at full size. At
// 250 px the font shrinks too, and at 60 px with eight tabs it stops at 9.
INSTANTIATE_TEST_SUITE_P(Widths, StripTest,
                         ::testing::Values(StripCase{1200, 5, 20, false}, StripCase{430, 5, 7, false},
                                           StripCase{250, 5, 7, true}, StripCase{60, 8, 7, true}));

TEST_F(KitTest, module_tab_label_names_the_current_module_tab_and_carries_the_underline) {
    std::vector<std::string> titles = {"TELEMETRY", "RECORDS"};
    std::vector<tabs::Extra> extras = {{"CIRCUIT", "circuit", "3D"}, {"LOOK", "look", "restyle"}};
    // Index 3 is past the two titles, so it selects the second extra, LOOK. The menu label then
    // names it and carries the underline.
    std::size_t selected = 3;
    h->pointer_away();
    h->frame([&](Ui& ui) { tabs::strip(ui, titles, selected, extras); });
    const auto* label = rec().text_op("LOOK ▾");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->colour, Palette::highlight());
    auto under = lines();
    ASSERT_EQ(under.size(), 1u);
    EXPECT_LT(under[0]->a.x, label->a.x + 1);
    EXPECT_GT(under[0]->b.x, label->a.x);

    std::size_t plain = 0;
    h->frame([&](Ui& ui) { tabs::strip(ui, titles, plain, {}); });
    EXPECT_EQ(texts().size(), 2u) << "no menu label without module tabs";
    // With extras present but none selected, the label reads FROM MODULES.
    h->frame([&](Ui& ui) { tabs::strip(ui, titles, plain, extras); });
    EXPECT_TRUE(rec().drew_text("FROM MODULES ▾"));
}

TEST_F(KitTest, module_drop_down_stays_open_across_the_gap_and_closes_far_away) {
    std::vector<std::string> titles = {"TELEMETRY"};
    std::vector<tabs::Extra> extras = {{"CIRCUIT", "circuit", "the track in 3D"}};
    std::size_t selected = 0;
    auto draw = [&](Ui& ui) { tabs::strip(ui, titles, selected, extras); };
    h->pointer_away();
    h->frame(draw);
    const auto* label = rec().text_op("FROM MODULES ▾");
    ASSERT_TRUE(label);
    ImVec2 on(label->a.x + 5, label->a.y + 3);
    h->pointer(on);
    h->frame(draw);
    EXPECT_TRUE(rec().drew_text("TABS THAT CAME FROM MODULES"));
    h->pointer(ImVec2(on.x, on.y + 22));  // into the 2 px gap below the row
    h->frame(draw);
    EXPECT_TRUE(rec().drew_text("TABS THAT CAME FROM MODULES"));
    const auto* row = rec().text_op("CIRCUIT");
    ASSERT_TRUE(row);
    h->click(ImVec2(row->a.x + 3, row->a.y + 3), draw);
    // Clicking the first extra selects index 1, right after the single title.
    EXPECT_EQ(selected, 1u);
    h->pointer(ImVec2(900, 700));
    h->frame(draw);
    // It is drawn twice after the pointer moves far away, and then checked to be closed.
    h->frame(draw);
    EXPECT_FALSE(rec().drew_text("TABS THAT CAME FROM MODULES"));
}

TEST_F(KitTest, logo_stroke_width_has_a_floor) {
    // A width of 3.2 at size 20 is 0.16 of the size. At size 8 that would be 1.28, so the 1.5
    // floor applies.
    for (auto [size, width] : {std::pair{20.0f, 3.2f}, std::pair{8.0f, 1.5f}}) {
        h->frame([&](Ui& ui) { logo::logo(ui, size); });
        auto l = lines();
        ASSERT_EQ(l.size(), 2u);
        EXPECT_FLOAT_EQ(l[0]->width, width);
        EXPECT_EQ(fills()[0]->colour, Palette::accent());
    }
}

}  // namespace
}  // namespace kerbwright::widgets
