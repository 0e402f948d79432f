/*
 * Tests the on-air panel's rows against its settings, the corner order of `car::rotated_rect`, and
 * `playback::transport`. TransportTest keeps cursor, speed and playing as members, so their values
 * carry from one frame to the next. `draw(lap)` builds a frame callback that ORs each result of
 * `transport` into `moved`.
 */
#include "src/widgets/onair.hpp"
#include "src/widgets/playback.hpp"

#include "src/widgets/fixture.hpp"

namespace kerbwright::widgets {
namespace {

TEST_F(KitTest, on_air_rows_follow_the_settings) {
    // A name of only spaces is shown as "no name", and a rate of 29.6 is shown as "30 a second".
    onair::Settings s{"   ", 29.6f, {false, false, true, false, true}, false};
    onair::Outgoing car{"ks_bmw", "monza", 143.6f, 7};
    h->frame([&](Ui& ui) { onair::on_air(ui, {onair::Status::Kind::Sending, "10.0.0.2:9001"}, s, car); });
    EXPECT_TRUE(rec().drew_text("no name"));
    EXPECT_TRUE(rec().drew_text("30 a second"));
    EXPECT_TRUE(rec().drew_text("SESSION FUEL"));
    // An outgoing speed of 143.6 is rounded to 144 for display.
    EXPECT_TRUE(rec().drew_text("144 km/h"));
    EXPECT_FALSE(rec().drew_text("ONLY ON TRACK"));
    EXPECT_EQ(rec().text_op("ON AIR")->colour, Palette::good());
    EXPECT_TRUE(rec().drew_text("to 10.0.0.2:9001"));
    EXPECT_EQ(onair::blocks_text({}), "");
    // A default status and no outgoing car give the warning-coloured NOT SENDING and both hints.
    h->frame([&](Ui& ui) { onair::on_air(ui, {}, s, std::nullopt); });
    EXPECT_EQ(rec().text_op("NOT SENDING")->colour, Palette::warning());
    EXPECT_TRUE(rec().drew_text("no address to send to"));
    EXPECT_TRUE(rec().drew_text("no game is publishing — whoever is watching sees nothing"));
}

TEST(RotatedRect, angle_zero_is_axis_aligned_top_left_first_clockwise) {
    // The size is the full width and height, so corners lie 2 px either side in x and 1 px in y: x
    // from 8 to 12, y from 19 to 21.
    auto c = car::rotated_rect(ImVec2(10, 20), ImVec2(4, 2), 0);
    EXPECT_FLOAT_EQ(c[0].x, 8);
    EXPECT_FLOAT_EQ(c[0].y, 19);
    EXPECT_FLOAT_EQ(c[1].x, 12);
    EXPECT_FLOAT_EQ(c[2].y, 21);
    EXPECT_FLOAT_EQ(c[3].x, 8);
    // A quarter turn of a 2-wide, 0-high rectangle moves corner 1 from (1, 0) down to y = 1.
    auto q = car::rotated_rect(ImVec2(0, 0), ImVec2(2, 0), 1.5707963f);
    EXPECT_NEAR(q[1].y, 1, 1e-5) << "a positive angle turns clockwise on screen";
}

class TransportTest : public KitTest {
protected:
    float cursor = 0.5f, speed = 1;
    bool playing = false;
    bool moved = false;
    std::function<void(Ui&)> draw(float lap) {
        return [this, lap](Ui& ui) { moved |= playback::transport(ui, cursor, playing, speed, lap); };
    }
};

TEST_F(TransportTest, playing_advances_by_the_frame_time_capped_and_loops) {
    playing = true;
    speed = 4;
    h->frame(draw(60), 0.016f);
    // The cursor is a fraction of the lap: 0.016 s at speed 4 over a 60 s lap moves it by 0.016 ×
    // 4 / 60.
    EXPECT_NEAR(cursor, 0.5f + 0.016f * 4 / 60, 1e-6);
    cursor = 0.5f;
    speed = 1;
    h->frame(draw(0), 0.5f);
    EXPECT_NEAR(cursor, 0.5f + 0.1f / 90, 1e-6) << "a long frame counts 0.1 s; no duration means 90 s";
    EXPECT_TRUE(h->memory().repaint_asked());
    cursor = 0.999f;
    h->frame(draw(10), 0.1f);
    // 0.999 + 0.1 / 10 = 1.009, which wraps round to 0.009.
    EXPECT_NEAR(cursor, 0.009f, 1e-5);
    EXPECT_TRUE(rec().drew_text("1x is the pace it was driven — this lap took 10s"));
}

TEST_F(TransportTest, step_back_wraps_and_stops_and_speed_chips_light) {
    cursor = 0.01f;
    playing = true;
    h->frame(draw(0), 1e-6f);
    EXPECT_TRUE(rec().drew_text("drag the bar, or step a corner at a time"));
    const auto* back = rec().text_op("<<");
    ASSERT_TRUE(back);
    // With a lap of 1e9 s, playing moves the cursor by almost nothing. The click on "<<" then
    // steps back from 0.01, wraps to 0.99 and stops playing.
    h->click(ImVec2(back->a.x + 2, back->a.y + 2), draw(1e9f));
    EXPECT_TRUE(moved);
    EXPECT_FALSE(playing);
    EXPECT_NEAR(cursor, 0.99f, 1e-5);
    speed = 0.3f;
    h->frame(draw(0));
    // A speed of 0.3 matches no chip, so none of them is lit.
    for (const char* chip : {"0.25x", "0.5x", "1x", "2x", "4x"}) EXPECT_EQ(rec().text_op(chip)->colour, theme::weak());
}

}  // namespace
}  // namespace kerbwright::widgets
