/*
 * Tests font coverage, panel titles and fill, fade-in and glow with motion on, equal heights in a
 * pair, meter bars and ticks, advice cards and the confidence line. MotionPanelTest switches
 * motion on at full strength and pace. Its `faded_at` draws one frame, then draws a second after
 * the given time, and reads the alpha of the title. Several tests replace `h` with a new Headless
 * so that widgets start again with no remembered state.
 */
#include "src/widgets/advice.hpp"
#include "src/widgets/fixture.hpp"
#include "src/widgets/meter.hpp"
#include "src/widgets/panel.hpp"

namespace kerbwright::widgets {
namespace {

using Kind = Recorder::Kind;

TEST_F(KitTest, glyphs_every_text_needs_are_in_both_families) {
    for (Face face : {Face::Mono, Face::Sans})
        for (float size : BAKED)
            for (unsigned c : needed_characters()) {
                ImFont* f = h->fonts().pick(face, size);
                EXPECT_NE(f->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                    << std::hex << "U+" << c << " at " << size;
            }
    // U+0410 to U+044F are the basic Cyrillic letters, which the gallery's Russian card draws in
    // the mono face.
    for (unsigned c = 0x410; c <= 0x44F; ++c)
        EXPECT_NE(h->fonts().pick(Face::Mono, 14)->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr);
}

TEST_F(KitTest, title_is_shouted_only_while_shout_is_set) {
    h->frame([](Ui& ui) { panel::framed(ui, "tyres", [](Ui&) {}); });
    EXPECT_TRUE(rec().drew_text("TYRES"));
    look::SHOUT = false;
    h->frame([](Ui& ui) { panel::framed(ui, "tyres", [](Ui&) {}); });
    EXPECT_TRUE(rec().drew_text("tyres"));
}

TEST_F(KitTest, without_motion_a_panel_shows_at_once_at_full_opacity) {
    h->frame([](Ui& ui) { panel::framed(ui, "tyres", [](Ui&) {}); });
    EXPECT_EQ(rec().text_op("TYRES")->colour, Palette::highlight());
}

TEST_F(KitTest, panel_fill_follows_ground) {
    // Ground 0 gives a weight of 0.55. Other values scale as 0.55 × ground, capped at 1: 0.0001
    // gives 0.000055, and 2.2 gives 1 rather than 1.21.
    for (auto [ground, w] : {std::pair{0.0f, 0.55f}, std::pair{0.0001f, 0.000055f}, std::pair{2.2f, 1.0f}}) {
        look::GROUND = ground;
        h->frame([](Ui& ui) { panel::framed(ui, "x", [](Ui&) {}); });
        EXPECT_EQ(fills()[0]->colour, blended(theme::backdrop(), theme::noninteractive_fill(), w)) << ground;
    }
}

class MotionPanelTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        motion::ON = true;
        motion::STRENGTH = 1;
        motion::PACE = 1;
    }
    // Opacity of a panel's title after `seconds`, placed `top` px down.
    float faded_at(float top, float seconds) {
        auto draw = [&](Ui& ui) {
            ImGui::Dummy(ImVec2(10, top));
            panel::framed(ui, "p", [](Ui&) {});
        };
        h->frame(draw);
        if (seconds > 0) h->frame(draw, seconds);
        return rec().text_op("P")->colour.a / 255.0f;
    }
};

TEST_F(MotionPanelTest, arrival_fades_in_over_the_arrival_time) {
    motion::PARTS = motion::RISE;
    // After 0.175 s the title stands at half opacity.
    EXPECT_NEAR(faded_at(0, 0.175f), 0.5f, 0.01f);
}

TEST_F(MotionPanelTest, cascade_delays_panels_lower_on_the_window) {
    motion::PARTS = motion::CASCADE;
    EXPECT_NEAR(faded_at(0, 0.175f), 0.5f, 0.01f) << "the top starts at once";
    // A new Headless makes the panel arrive again instead of reusing its earlier fade.
    h = std::make_unique<Headless>();
    // A panel 760 px down is still fully transparent at 0.18 s. After 0.17 s more, 0.35 s in all,
    // its alpha is above 200.
    EXPECT_EQ(faded_at(760, 0.18f), 0.0f) << "the bottom waits about 55 % of the time";
    h->frame([&](Ui& ui) {
        ImGui::Dummy(ImVec2(10, 760));
        panel::framed(ui, "p", [](Ui&) {});
    }, 0.17f);
    EXPECT_GT(rec().text_op("P")->colour.a, 200);
}

TEST_F(MotionPanelTest, glow_lights_the_outline_under_the_pointer) {
    motion::PARTS = motion::LIFT;
    auto draw = [](Ui& ui) { panel::framed(ui, "p", [](Ui&) { ImGui::Dummy(ImVec2(10, 40)); }); };
    // The pointer sits inside the panel. Two ordinary frames and then one of 0.5 s let the glow
    // settle before the outline is read.
    h->pointer(ImVec2(50, 30));
    h->frame(draw);
    h->frame(draw);
    h->frame(draw, 0.5f);
    Colour high = Palette::highlight();
    EXPECT_EQ(rec().of(Kind::Outline)[0]->colour, blended(Palette::border(), high, 0.55f));
}

TEST_F(KitTest, pair_reaches_equal_heights_on_the_second_frame) {
    auto draw = [](Ui& ui) {
        panel::pair(ui, "test", std::pair{"a", [](Ui&) { ImGui::Dummy(ImVec2(10, 20)); }},
                    std::pair{"b", [](Ui&) { ImGui::Dummy(ImVec2(10, 90)); }});
    };
    auto heights = [&] {
        auto o = rec().of(Kind::Outline);
        return std::pair{o[0]->b.y - o[0]->a.y, o[1]->b.y - o[1]->a.y};
    };
    h->frame(draw);
    auto [a1, b1] = heights();
    // On the first frame each panel has only its own height, 20 against 90 of content.
    EXPECT_LT(a1 + 50, b1);
    h->frame(draw);
    auto [a2, b2] = heights();
    // From the second frame on, both take the taller height measured on the first frame.
    EXPECT_NEAR(a2, b2, 0.01f);
    EXPECT_NEAR(b2, b1, 0.01f);
}

TEST_F(KitTest, bars_clamp_their_fraction) {
    // A fraction of 1.4 is clamped to a full bar, the second fill at 200 px wide. A fraction of
    // −0.2 leaves only the groove's own fill. Both draw one outline.
    for (auto [fraction, fill_count] : {std::pair{1.4f, 2u}, std::pair{-0.2f, 1u}}) {
        h = std::make_unique<Headless>();
        h->frame([&](Ui& ui) { meter::groove(ui, Palette::good(), fraction, 200); });
        auto f = fills();
        ASSERT_EQ(f.size(), fill_count);
        if (fill_count == 2) EXPECT_NEAR(f[1]->b.x - f[1]->a.x, 200, 0.01f);
        EXPECT_EQ(rec().of(Kind::Outline).size(), 1u);
    }
}

TEST_F(KitTest, centred_bar_fills_from_the_middle) {
    h->frame([](Ui& ui) { meter::centred(ui, "B", "0", Palette::good(), 0); });
    EXPECT_EQ(fills().size(), 1u) << "no fill at zero";
    EXPECT_EQ(lines().size(), 1u) << "only the middle line";
    h = std::make_unique<Headless>();
    h->frame([](Ui& ui) {
        ImGui::BeginChild("c", ImVec2(300, 100));
        meter::centred(ui, "B", "-1", Palette::good(), -1);
        ImGui::EndChild();
    });
    auto f = fills();
    ASSERT_EQ(f.size(), 2u);
    // A value of −1 fills from the left edge to the middle of the groove.
    EXPECT_NEAR(f[1]->b.x, (f[0]->a.x + f[0]->b.x) / 2, 0.01f) << "the left half, to the middle";
    EXPECT_NEAR(f[1]->a.x, f[0]->a.x, 0.01f);
}

TEST_F(KitTest, ticks_only_when_marked) {
    h->frame([](Ui& ui) { meter::groove(ui, Palette::good(), 0.5f, 200); });
    EXPECT_TRUE(lines().empty());
    look::MARKED = true;
    h->frame([](Ui& ui) { meter::groove(ui, Palette::good(), 0.5f, 200); });
    // When MARKED is set, the groove draws three tick lines.
    EXPECT_EQ(lines().size(), 3u);
}

TEST_F(KitTest, bar_slides_toward_a_new_fraction) {
    float fraction = 0;
    auto draw = [&](Ui& ui) { meter::groove(ui, Palette::good(), fraction, 100); };
    h->frame(draw);
    fraction = 1;
    h->frame(draw);
    h->frame(draw, 0.09f);
    // The bar reaches 50 of 100 px after 0.09 s, half of its 0.18 s slide.
    EXPECT_NEAR(fills()[1]->b.x - fills()[1]->a.x, 50, 0.5f) << "half way after half of 0.18 s";
}

TEST_F(KitTest, advice_marks_and_colours_by_severity) {
    advice::Card warn{"A", "B", "problem", "act", {}, std::nullopt, 0.95f, advice::Severity::Warning};
    advice::Card crit{"C", "D", "problem", "act", {}, std::nullopt, 0.95f, advice::Severity::Critical};
    h->frame([&](Ui& ui) { advice::advice(ui, warn, false); });
    EXPECT_EQ(rec().text_op("●")->colour, Palette::warning());
    h->frame([&](Ui& ui) { advice::advice(ui, crit, false); });
    EXPECT_EQ(rec().text_op("▲")->colour, Palette::critical());
    EXPECT_TRUE(rec().drew_text("»  act"));
}

// One row of the table: readings, a kept count, a confidence, and the line expected back.
struct ConfidenceCase {
    std::vector<float> readings;
    std::int32_t kept;
    float confidence;
    const char* expect;
};

class ConfidenceTest : public ::testing::TestWithParam<ConfidenceCase> {};

TEST_P(ConfidenceTest, line) {
    const auto& c = GetParam();
    advice::Card card;
    card.confidence = c.confidence;
    card.explanation = advice::Explanation{"w", "d", "n", c.readings, c.kept};
    EXPECT_EQ(advice::confidence_line(card), c.expect);
}

constexpr const char* LOW = "low — it is watching, not deciding";
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfidenceTest,
    ::testing::Values(ConfidenceCase{{10, 10, 10}, 5, 0, "medium confidence"},
                      ConfidenceCase{{4, 4, 4, 4}, 0, 0, "high confidence"},
                      ConfidenceCase{{4, 4}, 0, 0, LOW}, ConfidenceCase{{4, 4}, 30, 0, "high confidence"},
                      ConfidenceCase{{-3, 3, -3, 3}, 0, 1, LOW}, ConfidenceCase{{5}, 99, 1, LOW},
                      ConfidenceCase{{}, 0, 0.9f, "high confidence"}, ConfidenceCase{{}, 0, 0.7f, "medium confidence"},
                      ConfidenceCase{{}, 0, 0.69f, LOW}, ConfidenceCase{{1, 2, 3, 10}, 0, 1, LOW}));

TEST_F(KitTest, empty_reason_draws_nothing_and_seen_needs_readings) {
    advice::Card card{"A", "B", "p", "a", {}, advice::Explanation{"why it is", "", "next", {}, 0}, 0.5f,
                      advice::Severity::Info};
    h->frame([&](Ui& ui) { advice::advice(ui, card, true); });
    // The empty second string leaves out the WHAT IT DID row, and with no readings there is no
    // SEEN row.
    EXPECT_FALSE(rec().drew_text("   WHAT IT DID  "));
    EXPECT_TRUE(rec().drew_text("           WHY  "));
    for (const auto* t : texts()) EXPECT_EQ(t->text.find("SEEN"), std::string::npos);
    EXPECT_EQ(advice::seen_line(1, ac_core::Language::English), "from one reading");
    EXPECT_EQ(advice::seen_line(4, ac_core::Language::English), "across 4 readings");
}

TEST_F(KitTest, empty_list_shows_only_the_dimmed_text) {
    h->frame([](Ui& ui) { advice::list(ui, {}, true, "nothing yet"); });
    // An empty list draws only its message, in the weak colour.
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0]->colour, theme::weak());
}

}  // namespace
}  // namespace kerbwright::widgets
