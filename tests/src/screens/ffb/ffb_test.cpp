/*
 * Tests for the force-feedback page. Most of them call the page's pure helpers directly: the
 * headline and output gauge, the session-share gauge, the feel gauges, the wheel shape and lock
 * text, the advice filter and history thinning. Each test compares the returned text, colour and
 * fill with fixed cases. The last test draws the whole page into the headless window and checks
 * which recorded texts appear as the inputs go from empty to filled.
 */
#include <cmath>
#include <deque>
#include <numbers>

#include "src/screens/live_fixture.hpp"
#include "src/screens/common/thin.hpp"
#include "src/screens/ffb/ffb_page.hpp"

namespace kerbwright::screens::ffb {
namespace {

using testing::assetto_corsa;
using testing::ScreenTest;

TEST(Ffb, clipping_is_judged_on_the_magnitude_with_the_sign_kept_in_the_text) {
    struct {
        float x;
        bool clipping;
        const char* text;
        Colour colour;
        float fill;
    } cases[] = {{1.0f, false, "100 %", Palette::highlight(), 1},
                 {1.05f, true, "105 %", Palette::critical(), 1},
                 {-1.3f, true, "-130 %", Palette::critical(), 1},
                 {-0.4f, false, "-40 %", Palette::highlight(), 0.4f}};
    for (auto c : cases) {
        // The headline uses good when not clipping, but the output gauge uses highlight in that
        // case. Both use critical when clipping.
        EXPECT_EQ(headline(c.x).colour, c.clipping ? Palette::critical() : Palette::good()) << c.x;
        EXPECT_EQ(headline(c.x).text == "not clipping", !c.clipping);
        Gauge g = output_gauge(c.x);
        EXPECT_EQ(g.text, c.text);
        EXPECT_EQ(g.colour, c.colour);
        EXPECT_FLOAT_EQ(g.fill, c.fill);
    }
}

TEST(Ffb, session_share_colours) {
    struct {
        float s;
        const char* text;
        Colour c;
    } cases[] = {{0.05f, "5.0 % of the time", Palette::warning()},
                 {0.01f, "1.0 % of the time", Palette::good()},
                 {0.0104f, "1.0 % of the time", Palette::warning()},
                 {0.0f, "0.0 % of the time", Palette::good()},
                 {0.2f, "20.0 % of the time", Palette::critical()}};
    for (auto c : cases) {
        Gauge g = session_gauge(c.s);
        EXPECT_EQ(g.text, c.text);
        EXPECT_EQ(g.colour, c.c) << c.s;
    }
}

// With all wheel loads zero, gauge 0 reads "0 %". Gauge 1 follows the first two slips: at 0.3 it
// is warning and at 0.2 it is good. Gauge 2 follows the last two slips, which stay at 0.2 and
// good. acc_g[0] of 4.5 fills the centred gauge 3 fully and prints with a sign and two decimals.
TEST(Ffb, what_shapes_the_feel) {
    Reading r = assetto_corsa();
    r.car.wheel_load = {0, 0, 0, 0};
    r.car.wheel_slip = {0.3f, 0.3f, 0.2f, 0.2f};
    r.car.acc_g[0] = 4.5f;
    auto g = feel_gauges(r);
    EXPECT_EQ(g[0].text, "0 %");
    EXPECT_EQ(g[1].colour, Palette::warning());
    EXPECT_EQ(g[2].colour, Palette::good());
    EXPECT_EQ(g[3].text, "+4.50 g");
    EXPECT_FLOAT_EQ(g[3].fill, 1);
    EXPECT_TRUE(g[3].centred);
    r.car.wheel_slip = {0.2f, 0.2f, 0.2f, 0.2f};
    g = feel_gauges(r);
    EXPECT_EQ(g[1].colour, Palette::good());
    EXPECT_EQ(g[2].colour, Palette::good());
}

// With no steering, spoke 0 points straight up from the centre at a radius of about 63. Full lock
// turns it by 0.62π, which is why the expected x is centre + radius·cos(0.62π − π/2). An input of
// 1.5 gives the same x as 1.0, so the drawing is clamped at full lock. lock_text is not clamped:
// 1.5 prints "+150 %".
TEST(Ffb, the_wheel_turns_with_the_steering_up_to_full_lock) {
    constexpr float PI = std::numbers::pi_v<float>;
    ImVec2 c(100, 100);
    WheelShape w = wheel_shape(c, 0);
    EXPECT_NEAR(w.radius, 62.999996f, 1e-5);
    EXPECT_NEAR(w.spokes[0].x, 100, 1e-4);
    EXPECT_NEAR(w.spokes[0].y, 100 - w.radius, 1e-4);
    WheelShape full = wheel_shape(c, 1.0f), over = wheel_shape(c, 1.5f);
    EXPECT_NEAR(full.spokes[0].x, 100 + w.radius * std::cos(0.62f * PI - PI / 2), 1e-3);
    EXPECT_NEAR(over.spokes[0].x, full.spokes[0].x, 1e-6);
    EXPECT_EQ(lock_text(0), "+0 % of lock");
    EXPECT_EQ(lock_text(1.5f), "+150 % of lock");
    EXPECT_EQ(lock_text(-0.25f), "-25 % of lock");
}

// The match is exact and case-sensitive, so "clipping" and "Tyres" are both dropped. The result
// holds pointers into the list, in the list's order.
TEST(Ffb, only_advice_filed_exactly_under_clipping_is_shown) {
    std::vector<Recommendation> list(4);
    list[0].category = "Clipping";
    list[0].message = "first";
    list[1].category = "clipping";
    list[2].category = "Tyres";
    list[3].category = "Clipping";
    list[3].message = "second";
    auto c = clipping_advice(list);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0]->message, "first");
    EXPECT_EQ(c[1]->message, "second");
}

// 600 samples spread evenly over one lap all survive. 601 samples keep between 599 and 601. 1000
// samples at one distance collapse to one, so thinning goes by distance, not by sample count.
TEST(Ffb, history_is_thinned_to_one_sample_per_six_hundredth) {
    std::deque<TelemetryPoint> h(600);
    for (std::size_t i = 0; i < h.size(); ++i) h[i].distance = static_cast<float>(i) / 600.0f;
    EXPECT_EQ(thin(h).size(), 600u);
    h.resize(601);
    for (std::size_t i = 0; i < h.size(); ++i) h[i].distance = static_cast<float>(i) / 601.0f;
    auto t = thin(h);
    EXPECT_LE(t.size(), 601u);
    EXPECT_GE(t.size(), 599u);
    std::deque<TelemetryPoint> still(1000);
    for (auto& p : still) p.distance = 0.25f;
    EXPECT_EQ(thin(still).size(), 1u);
}

// The first frame has no laps, one sample, no advice and a share of 0, so the page draws
// placeholders in place of its sections. The second frame has a lap with understeer_count 4, a
// "Clipping" recommendation, 50 samples and a share of 0.2. It draws the engineer section, the
// message and the count, and the sample placeholder is gone.
TEST_F(ScreenTest, the_page_tells_what_is_missing_in_place) {
    Reading r = assetto_corsa();
    std::vector<TelemetryPoint> one(1);
    h->frame([&](widgets::Ui& ui) { page(ui, r, {}, one, {}, 0); });
    EXPECT_TRUE(rec().drew_text("no lap has finished yet"));
    EXPECT_TRUE(rec().drew_text("gathering the first samples…"));
    EXPECT_FALSE(rec().drew_text("WHAT THE ENGINEER MAKES OF IT"));
    std::vector<LapData> laps(1);
    laps[0].understeer_count = 4;
    std::vector<Recommendation> advice(1);
    advice[0].category = "Clipping";
    advice[0].message = "FFB Clipping: 12% of time";
    std::vector<TelemetryPoint> many(50);
    for (std::size_t i = 0; i < many.size(); ++i) many[i].distance = static_cast<float>(i) / 50.0f;
    h->frame([&](widgets::Ui& ui) { page(ui, r, advice, many, laps, 0.2f); });
    EXPECT_TRUE(rec().drew_text("WHAT THE ENGINEER MAKES OF IT"));
    EXPECT_TRUE(rec().drew_text("FFB Clipping: 12% of time"));
    EXPECT_TRUE(rec().drew_text("4"));
    EXPECT_FALSE(rec().drew_text("gathering the first samples…"));
}

}  // namespace
}  // namespace kerbwright::screens::ffb
