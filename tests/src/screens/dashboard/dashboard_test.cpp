/*
 * Checks the dashboard's formatting and colour functions and a few full-page draws. Gauges,
 * damage, lap rows, heat colours, wear, slip, load and revs are computed from a Reading built by
 * fixtures. lay_out places a car outline and wheels in a rectangle from a CarShape or falls back
 * to a silhouette, and roll_of derives a tilt from suspension travel. ScreenTest draws page and
 * the_car into the recorder to check which texts, colours and meshes come out.
 */
#include <cmath>

#include "src/screens/live_fixture.hpp"
#include "src/screens/dashboard/car.hpp"
#include "src/screens/dashboard/page.hpp"
#include "src/screens/dashboard/panels.hpp"

namespace kerbwright::screens::dashboard {
namespace {

using testing::assetto_corsa;
using testing::competizione;
using testing::ScreenTest;
using Kind = widgets::Recorder::Kind;

TEST(Dashboard, gear_reads_reverse_neutral_and_numbers) {
    EXPECT_EQ(gear_text(-1), "R");
    EXPECT_EQ(gear_text(0), "N");
    EXPECT_EQ(gear_text(1), "1");
    EXPECT_EQ(gear_text(6), "6");
}

TEST(Dashboard, force_feedback_clips_by_its_magnitude_and_keeps_its_sign_in_the_text) {
    Reading r = assetto_corsa();
    struct {
        float ffb;
        const char* text;
        Colour colour;
        float fill;
    } cases[] = {{1.2f, "120 %", Palette::critical(), 1.0f},
                 {1.0f, "100 %", Palette::highlight(), 1.0f},
                 {-1.3f, "-130 %", Palette::critical(), 1.0f},
                 {-0.5f, "-50 %", Palette::highlight(), 0.5f}};
    for (auto c : cases) {
        r.car.force_feedback = c.ffb;
        // The third aids gauge is force feedback. Magnitudes above 1 turn critical and the fill
        // clamps at 1, exactly 1 stays highlight, and the sign survives only in the text.
        Gauge g = aids_gauges(r)[2];
        EXPECT_EQ(g.text, c.text);
        EXPECT_EQ(g.colour, c.colour) << c.ffb;
        EXPECT_FLOAT_EQ(g.fill, c.fill);
    }
}

TEST(Dashboard, damage_scales_against_the_worst_part_or_thirty) {
    Reading r = assetto_corsa();
    r.car.damage = {0, 12, 0, 40, 0};
    // Parts scale against the larger of the worst part and 30. With 40 as the worst, 12 fills 0.3;
    // with 15 as the worst, 15 fills 15 / 30 = 0.5. Zero reads as clean.
    Damage d = damage_of(r);
    ASSERT_TRUE(d.reported);
    EXPECT_EQ(d.parts[0].text, "clean");
    EXPECT_EQ(d.parts[0].colour, Palette::good());
    EXPECT_FLOAT_EQ(d.parts[0].fill, 0);
    EXPECT_EQ(d.parts[1].text, "12.0");
    EXPECT_EQ(d.parts[1].colour, Palette::warning());
    EXPECT_FLOAT_EQ(d.parts[1].fill, 0.3f);
    EXPECT_EQ(d.parts[3].colour, Palette::critical());
    EXPECT_FLOAT_EQ(d.parts[3].fill, 1);
    r.car.damage = {15, -4, 0, 0, 0};
    EXPECT_FLOAT_EQ(damage_of(r).parts[0].fill, 0.5f);
    // Two wheels off track keeps the normal text colour; three turns it to a warning.
    r.car.tyres_off_track = 2;
    EXPECT_EQ(damage_of(r).wheels_off_colour, Palette::text());
    r.car.tyres_off_track = 3;
    EXPECT_EQ(damage_of(r).wheels_off_colour, Palette::warning());
    r.capabilities.damage = false;
    EXPECT_FALSE(damage_of(r).reported);
}

TEST(Dashboard, lap_and_conditions_rows) {
    Reading r = assetto_corsa();
    r.session.current_sector = 0;
    r.session.session_time_left_ms = -1;
    auto lap = lap_lines(r);
    // The zero-based sector is shown one-based.
    EXPECT_EQ(*lap[3].value, "1");
    EXPECT_EQ(*lap[4].value, "P3");
    // A negative time left shows a dash.
    EXPECT_EQ(*lap[5].value, "—");
    r.capabilities.wind = false;
    auto right = conditions_right(r);
    // Without wind reported, the first right-hand row has no value.
    EXPECT_FALSE(right[0].value);
    EXPECT_EQ(*right[2].value, "Soft");
}

TEST(DashboardCar, heat_colour_ramps_round_the_window) {
    struct {
        float t;
        Colour c;
    } cases[] = {{75, Colour::rgb(63, 208, 127)},  {100, Colour::rgb(63, 208, 127)}, {74, Colour::rgb(0, 178, 255)},
                 {37.5f, Colour::rgb(0, 120, 255)}, {0, Colour::rgb(60, 60, 60)},     {101, Colour::rgb(255, 118, 60)},
                 {200, Colour::rgb(255, 0, 60)},    {400, Colour::rgb(255, 0, 60)}};
    // Inside 75 to 100 the colour is a flat green. Below the window it ramps through blues down to
    // grey at 0. Above it, it ramps towards red, reached by 200 and held beyond.
    for (auto c : cases) EXPECT_EQ(heat_colour(c.t, 75, 100), c.c) << c.t;
}

TEST(DashboardCar, wear_text_prefers_tread_then_pads) {
    Reading r = assetto_corsa();
    r.capabilities.brake_wear = true;
    ClassWindows w = resolve_windows(r.fixed.car_model, 70, 105, 800);
    // Tread percentage is preferred when tyre wear is reported, and the other fixture gives pad
    // thickness. With neither, the text is a dash.
    EXPECT_EQ(corner_states(r, w)[0].wear_text, "98% tread");
    EXPECT_EQ(corner_states(competizione(), w)[0].wear_text, "20.0 mm pad");
    r.capabilities.tyre_wear = r.capabilities.brake_wear = false;
    EXPECT_EQ(corner_states(r, w)[0].wear_text, "—");
}

TEST(DashboardCar, slip_and_load_meters) {
    Reading r = assetto_corsa();
    r.car.wheel_slip = {0.33f, 0.34f, 0.61f, 1.5f};
    auto s = slip_gauges(r);
    // 0.33 is good, 0.34 a warning and 0.61 critical; 1.5 is printed with two decimals and fills
    // the gauge.
    EXPECT_EQ(s[0].colour, Palette::good());
    EXPECT_EQ(s[1].colour, Palette::warning());
    EXPECT_EQ(s[2].colour, Palette::critical());
    EXPECT_EQ(s[3].text, "1.50");
    EXPECT_FLOAT_EQ(s[3].fill, 1);
    r.car.wheel_load = {7000, -10, 3000, 0};
    auto l = load_gauges(r);
    // 3000 fills half, 7000 clamps at full, and a negative load clamps at empty.
    EXPECT_FLOAT_EQ(l[0].fill, 1);
    EXPECT_FLOAT_EQ(l[1].fill, 0);
    EXPECT_FLOAT_EQ(l[2].fill, 0.5f);
}

TEST(DashboardCar, revs_colour_against_the_limiter) {
    // Against 8000, 7800 (97.5 %) is critical, 7300 (91.25 %) a warning and 7200 (90 %) weak; a
    // zero limiter never warns.
    EXPECT_EQ(revs_colour(7800, 8000), Palette::critical());
    EXPECT_EQ(revs_colour(7300, 8000), Palette::warning());
    EXPECT_EQ(revs_colour(7200, 8000), theme::weak());
    EXPECT_EQ(revs_colour(9000, 0), theme::weak());
    EXPECT_EQ(revs_detail(0, 2), "map 2");
    // The detail parts are joined with a dot, and the detail is empty when both are zero. Negative
    // revs print as 0.
    EXPECT_EQ(revs_detail(8000, 2), "of 8000  ·  map 2");
    EXPECT_EQ(revs_detail(0, 0), "");
    EXPECT_EQ(revs_text(-50), "0 rpm");
}

// Builds an ellipse 1 m across by 2.2 m along from the centre. When asked, it adds four wheels at
// ±track/2 across and ±1.3 m along.
CarShape outline_of(std::size_t points, bool wheels, float track = 1.6f) {
    CarShape s;
    for (std::size_t i = 0; i < points; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
        s.outline.push_back({std::cos(a), 2.2f * std::sin(a)});
    }
    s.length_m = 4.4f;
    s.width_m = 2.0f;
    if (wheels)
        s.wheels = std::array<carmodel::shape::Wheel, 4>{{{{track / 2, 1.3f}, 0.33f, 0.3f},
                                                           {{-track / 2, 1.3f}, 0.33f, 0.3f},
                                                           {{track / 2, -1.3f}, 0.33f, 0.3f},
                                                           {{-track / 2, -1.3f}, 0.33f, 0.3f}}};
    return s;
}

TEST(DashboardCar, a_small_outline_falls_back_to_the_silhouette) {
    Reading r = assetto_corsa();
    ImRect area(0, 0, 300, 300);
    CarShape small = outline_of(16, true);
    Drawing d = lay_out(r, &small, area);
    EXPECT_FALSE(d.from_model);
    // 16 points are too few, so the 22-point silhouette is used and the footer says no model was
    // shipped. 40 points are taken from the model, and the footer gives its size.
    EXPECT_EQ(d.outline.size(), 22u);
    EXPECT_EQ(footer(0, &small, d.from_model), "+0° steering   ·   generic outline, this game ships no model");
    CarShape big = outline_of(40, true);
    Drawing m = lay_out(r, &big, area);
    EXPECT_TRUE(m.from_model);
    EXPECT_EQ(footer(0, &big, true), "+0° steering   ·   4.40 × 2.00 m");
    // The wheel sits where its position in metres says, sized from the model.
    float s = 258.0f / 4.4f;
    EXPECT_NEAR(m.wheels[0].centre.x, 150 - 0.8f * s, 1e-3);
    EXPECT_NEAR(m.wheels[0].size.y, 0.66f * s, 1e-3);
}

TEST(DashboardCar, steering_turns_the_front_wheels_up_to_a_quarter_turn) {
    Reading r = assetto_corsa();
    r.car.steer_angle = 1.4f;
    Drawing d = lay_out(r, nullptr, ImRect(0, 0, 300, 300));
    // Front wheels turn 25° per unit of steer, held at 25°: 1.4 gives 25° (0.436 rad) and -0.4
    // gives -10°. The rear wheels stay straight.
    EXPECT_NEAR(d.wheels[0].angle, 0.4363323f, 1e-6);
    EXPECT_FLOAT_EQ(d.wheels[2].angle, 0);
    EXPECT_EQ(footer(1.4f, nullptr, false).substr(0, 5), "+25°");
    EXPECT_EQ(footer(-0.4f, nullptr, false).substr(0, 5), "-10°");
}

TEST(DashboardCar, roll_needs_wheels_a_wide_base_and_a_learned_sign) {
    Reading r = assetto_corsa();
    r.car.suspension_travel = {0.01f, 0.03f, 0.01f, 0.03f};
    CarShape wide = outline_of(40, true), narrow = outline_of(40, true, 0.4f), bare = outline_of(40, false);
    ASSERT_TRUE(roll_of(r, &wide, 1));
    // Wheels 0 and 2 travel 0.01 and wheels 1 and 3 travel 0.03, a difference of 0.02 over the 1.6
    // m track. The learned sign flips the result. A sign of 0, a 0.4 m track, no wheels or no
    // shape give no roll.
    EXPECT_NEAR(*roll_of(r, &wide, 1), std::atan2(0.02f, 1.6f), 1e-6);
    EXPECT_NEAR(*roll_of(r, &wide, -1), -std::atan2(0.02f, 1.6f), 1e-6);
    EXPECT_FALSE(roll_of(r, &wide, 0));
    EXPECT_FALSE(roll_of(r, &narrow, 1));
    EXPECT_FALSE(roll_of(r, &bare, 1));
    EXPECT_FALSE(roll_of(r, nullptr, 1));
}

TEST_F(ScreenTest, the_page_leads_with_the_most_pressing_advice_only_when_there_is_some) {
    Reading r = assetto_corsa();
    ac_core::config::AlertsConfig alerts;
    h->frame([&](widgets::Ui& ui) { page(ui, r, {}, nullptr, 0, alerts); });
    // With no advice the heading is left out, while every section title is drawn.
    EXPECT_FALSE(rec().drew_text("WHAT TO FIX FIRST"));
    for (const char* t : {"THE CAR", "COCKPIT", "SESSION", "THE LAP", "AIDS", "CONDITIONS", "DAMAGE"})
        EXPECT_TRUE(rec().drew_text(t)) << t;
    // The speed figure is in the strong text colour, readable on a light look.
    EXPECT_EQ(rec().text_op("212")->colour, theme::strong());
    EXPECT_EQ(rec().text_op("85 °C")->colour, theme::strong());
    std::vector<ac_core::engineer::Recommendation> advice(2);
    advice[0].message = "Front left runs hot";
    advice[0].severity = ac_core::engineer::Severity::Warning;
    advice[1].message = "Nothing much";
    h->frame([&](widgets::Ui& ui) { page(ui, r, advice, nullptr, 0, alerts); });
    EXPECT_TRUE(rec().drew_text("WHAT TO FIX FIRST"));
    EXPECT_TRUE(rec().drew_text("Front left runs hot"));
    // Only the top recommendation is shown.
    EXPECT_FALSE(rec().drew_text("Nothing much"));
}

TEST_F(ScreenTest, tyres_without_edge_temperatures_are_filled_with_their_core_colour) {
    Reading r = competizione();
    ClassWindows w = resolve_windows(r.fixed.car_model, 70, 105, 800);
    h->frame([&](widgets::Ui& ui) { the_car(ui, r, w, nullptr, 0); });
    auto meshes = rec().of(Kind::Mesh);
    ASSERT_EQ(meshes.size(), 5u);  // the body, then four tyres
    // Without edge temperatures each tyre is a four-point quad in the colour of its core
    // temperature.
    EXPECT_EQ(meshes[1]->points.size(), 4u);
    EXPECT_EQ(meshes[1]->colour, heat_colour(85, 75, 100));
    Reading a = assetto_corsa();
    h->frame([&](widgets::Ui& ui) { the_car(ui, a, w, nullptr, 0); });
    meshes = rec().of(Kind::Mesh);
    ASSERT_EQ(meshes.size(), 5u);
    // With edge temperatures each tyre has six points carrying per-point colours.
    EXPECT_EQ(meshes[1]->points.size(), 6u);
    // FL is left of the middle: its outboard (left) edge shows the outer temperature.
    EXPECT_EQ(meshes[1]->colours[0], heat_colour(82, 75, 100));
    EXPECT_EQ(meshes[1]->colours[2], heat_colour(90, 75, 100));
}

}  // namespace
}  // namespace kerbwright::screens::dashboard

namespace kerbwright::screens::dashboard {
namespace {

TEST_F(ScreenTest, the_advice_text_is_in_the_strong_colour_of_a_light_look_too) {
    Reading r = assetto_corsa();
    std::vector<ac_core::engineer::Recommendation> advice(1);
    advice[0].message = "Front left runs hot";
    ac_core::config::AlertsConfig alerts;
    for (bool light : {false, true}) {
        // look::LIGHT is a global switch, so the loop draws the page once in each look.
        look::LIGHT = light;
        h->frame([&](widgets::Ui& ui) { page(ui, r, advice, nullptr, 0, alerts); });
        EXPECT_EQ(rec().text_op("Front left runs hot")->colour, theme::strong()) << light;
    }
}

}  // namespace
}  // namespace kerbwright::screens::dashboard
