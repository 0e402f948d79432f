/*
 * Tests the telemetry tab's two views. The row builders behind NOW turn a Reading into text and
 * verdict colours, and OVER THE LAP draws traces. Plain tests call the builders with class windows
 * resolved from the reading's car model, while ScreenTest cases draw a whole view headlessly and
 * inspect the recorded text operations. A capability the game lacks should leave an empty
 * optional, drawn as a dash, rather than a made-up value.
 */
#include <deque>

#include "src/screens/live_fixture.hpp"
#include "src/screens/common/thin.hpp"
#include "src/screens/telemetry/now.hpp"
#include "src/screens/telemetry/over_the_lap.hpp"

namespace kerbwright::screens::telemetry {
namespace {

using testing::assetto_corsa;
using testing::competizione;
using testing::ScreenTest;

// Every test resolves windows with the same fixed arguments, so the verdicts depend only on the
// car model and the values set in the reading.
ClassWindows windows_of(const Reading& r) { return resolve_windows(r.fixed.car_model, 70, 105, 800); }

TEST(TelemetryNow, a_game_without_brake_wear_shows_dashes_but_colours_the_temperature) {
    Reading r = assetto_corsa();
    // The base fixture carries no pad or disc wear, so both optionals stay empty on every wheel
    // row while the temperature is still coloured.
    for (const BrakeRow& b : brake_rows(r, windows_of(r))) {
        EXPECT_FALSE(b.pad);
        EXPECT_FALSE(b.disc);
        EXPECT_EQ(b.colour, Palette::good());
    }
}

TEST(TelemetryNow, competizione_has_no_tread_or_wear_but_has_pads) {
    Reading r = competizione();
    auto tyres = tyre_rows(r, windows_of(r));
    EXPECT_FALSE(tyres[0].tread);
    EXPECT_FALSE(tyres[0].wear);
    // Pad thickness is shown with one decimal and a millimetre unit.
    EXPECT_EQ(*brake_rows(r, windows_of(r))[0].pad, "20.0 mm");
    Reading a = assetto_corsa();
    auto ac = tyre_rows(a, windows_of(a));
    EXPECT_EQ(*ac[0].tread, "90/86/82");
    EXPECT_EQ(*ac[0].wear, "98 %");
    EXPECT_EQ(ac[0].core, "85 °C");
    EXPECT_EQ(ac[0].pressure, "27.1 psi");
}

TEST(TelemetryNow, brake_and_tyre_verdicts_follow_the_class) {
    Reading r = assetto_corsa("rss_formula_hybrid_2021");
    // For this car the front brake (wheel 0) already warns at 1000 and is critical at 1100, while
    // at the rear (wheel 2) 300 warns and 500 is good, so a reading can warn from below its window
    // as well as above.
    struct {
        std::size_t wheel;
        float temp;
        Colour colour;
    } cases[] = {{0, 1000, Palette::warning()}, {0, 1100, Palette::critical()}, {2, 300, Palette::warning()},
                 {2, 500, Palette::good()}};
    for (auto c : cases) {
        // Earlier cases leave their wheel at the last temperature, which does no harm because each
        // check reads only its own wheel.
        r.car.brake_temp_c[c.wheel] = c.temp;
        EXPECT_EQ(brake_rows(r, windows_of(r))[c.wheel].colour, c.colour) << c.temp;
    }
    Reading g = assetto_corsa();
    g.car.tyre_core_temp_c[0] = 100;
    EXPECT_EQ(tyre_rows(g, windows_of(g))[0].core_colour, Palette::good());
    // A core of 100 is good and 110.5 is critical for the default car, so the core window ends
    // between them.
    g.car.tyre_core_temp_c[0] = 110.5f;
    EXPECT_EQ(tyre_rows(g, windows_of(g))[0].core_colour, Palette::critical());
}

// The colour worsens as slip rises to 0.7. Past that, at 1.2, and for NaN, it falls back to one
// dimmed colour built with theme::verdict.
TEST(TelemetryNow, slip_is_judged_as_the_grip_left) {
    EXPECT_EQ(slip_colour(0.3f), Palette::good());
    EXPECT_EQ(slip_colour(0.45f), Palette::warning());
    EXPECT_EQ(slip_colour(0.7f), Palette::critical());
    Colour dim = theme::verdict({0.65f, 1, false}, 0, 0.25f);
    EXPECT_EQ(slip_colour(1.2f), dim);
    EXPECT_EQ(slip_colour(std::nanf("")), dim);
}

TEST(TelemetryNow, rows_read_the_sample_as_the_driver_expects) {
    Reading r = assetto_corsa();
    r.capabilities.ride_height = false;
    // Turning off ride height empties rows 0 and 2. Signed g values keep an explicit plus sign and
    // two decimals.
    auto ch = chassis(r);
    EXPECT_FALSE(ch[0].value);
    EXPECT_EQ(*ch[1].value, "20 / 30 / 40 / 50 mm");
    EXPECT_FALSE(ch[2].value);
    EXPECT_EQ(*ch[3].value, "+1.20 g");
    EXPECT_EQ(*ch[4].value, "-0.40 g");
    EXPECT_EQ(*ch[7].value, "+10 % of lock");
    auto lap = the_lap(r);
    EXPECT_EQ(*lap[0].value, "1");
    EXPECT_EQ(*lap[1].value, "—");
    EXPECT_EQ(*lap[4].value, "1");
    EXPECT_EQ(*lap[7].value, "Soft");
    // Zero time left shows a dash in row 4, and turning off wind empties row 3 entirely.
    r.session.session_time_left_ms = 0;
    r.capabilities.wind = false;
    auto cond = conditions(r);
    EXPECT_EQ(*cond[4].value, "—");
    EXPECT_FALSE(cond[3].value);
    EXPECT_EQ(*cond[5].value, "P3");
    EXPECT_EQ(*electronics(r)[4].value, "5");
}

TEST_F(ScreenTest, now_draws_every_panel_and_dashes_for_what_the_game_lacks) {
    Reading r = competizione();
    ClassWindows w = windows_of(r);
    h->frame([&](widgets::Ui& ui) { now(ui, r, w); });
    for (const char* title : {"TYRES", "BRAKES", "CHASSIS", "ELECTRONICS", "GRIP AND LOAD", "THE LAP", "CONDITIONS"})
        EXPECT_TRUE(rec().drew_text(title)) << title;
    std::size_t dashes = 0;
    for (const auto* t : texts())
        if (t->text == "—") ++dashes;
    // TREAD and WEAR on four wheels; RIDE HEIGHT, RAKE, GRIP, WIND; four unset lap and split times.
    EXPECT_EQ(dashes, 8u + 4u + 4u);
    // The wheel label FL uses the highlight colour, and the electronics level text uses the plain
    // text colour.
    EXPECT_EQ(rec().text_op("FL")->colour, Palette::highlight());
    EXPECT_EQ(rec().text_op("level 3")->colour, Palette::text());
}

// The three heights pin the result exactly, so any change to the bounds or to how the room is
// divided breaks at least one of them.
TEST(OverTheLap, trace_height_is_a_third_of_the_room_within_bounds) {
    EXPECT_FLOAT_EQ(trace_height(900), 240);
    EXPECT_FLOAT_EQ(trace_height(300), 56);
    EXPECT_FLOAT_EQ(trace_height(600), 148);
}

// Channels convert gas and brake from 0..1 into percent, so 1 reads 100 and 0.35 reads 35. The
// third trace's second channel carries no unit.
TEST(OverTheLap, channels_plot_the_pedals_in_percent_and_slip_without_unit) {
    auto t = traces();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].channels.size(), 1u);
    TelemetryPoint p;
    p.gas = 1;
    p.brake = 0.35f;
    EXPECT_FLOAT_EQ(t[1].channels[0].read(p), 100);
    EXPECT_FLOAT_EQ(t[1].channels[1].read(p), 35);
    EXPECT_EQ(t[2].channels[1].unit, "");
}

// One sample is not enough to plot, so only the waiting line is drawn. Three hundred samples
// spread over distance 0..1 bring in all three panels and remove the line.
TEST_F(ScreenTest, over_the_lap_waits_for_two_samples) {
    std::vector<TelemetryPoint> lap(1);
    std::vector<const TelemetryPoint*> refs{&lap[0]};
    h->frame([&](widgets::Ui& ui) { over_the_lap(ui, thin(refs)); });
    EXPECT_TRUE(rec().drew_text("gathering the first samples…"));
    EXPECT_FALSE(rec().drew_text("PEDALS"));
    lap.resize(300);
    refs.clear();
    for (std::size_t i = 0; i < lap.size(); ++i) {
        lap[i].distance = static_cast<float>(i) / 300.0f;
        refs.push_back(&lap[i]);
    }
    h->frame([&](widgets::Ui& ui) { over_the_lap(ui, thin(refs)); });
    EXPECT_TRUE(rec().drew_text("SPEED AND REVS"));
    EXPECT_TRUE(rec().drew_text("PEDALS"));
    EXPECT_TRUE(rec().drew_text("GRIP"));
    EXPECT_FALSE(rec().drew_text("gathering the first samples…"));
}

}  // namespace
}  // namespace kerbwright::screens::telemetry
