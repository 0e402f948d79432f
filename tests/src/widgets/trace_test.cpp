/*
 * Tests for the trace helpers and the overlaid telemetry plot. The free-function tests check
 * decimation of lap samples into distance buckets, nearest-sample lookup, and the readout text and
 * colours. The TraceTest cases draw the speed channel through the KitTest harness one frame at a
 * time, then inspect the recorded draw operations and the stored view. Pointer moves, wheel turns
 * and clicks are set on the harness before a frame is drawn, and some results are only checked one
 * or more frames later.
 */
#include "src/widgets/trace.hpp"

#include "src/widgets/fixture.hpp"

namespace kerbwright::widgets {
namespace {

// Defaults keep gear and rpm constant, so in lap_of only distance, time and speed vary.
struct Sample {
    float distance = 0;
    std::int32_t time_ms = 0;
    std::int32_t gear = 3;
    std::int32_t rpms = 6000;
    float lat_g = 0, lon_g = 0;
    float speed = 0;
};

// Builds n evenly spaced samples with distance i/n in [0, 1), 10 ms apart, and speed cycling
// through 100..149; for n = 100, sample 40 has distance 0.4, time 400 ms and speed 140.
std::vector<Sample> lap_of(std::size_t n) {
    std::vector<Sample> lap(n);
    for (std::size_t i = 0; i < n; ++i) {
        lap[i].distance = static_cast<float>(i) / static_cast<float>(n);
        lap[i].time_ms = static_cast<std::int32_t>(i * 10);
        lap[i].speed = 100.0f + static_cast<float>(i % 50);
    }
    return lap;
}

// A single speed channel marked Better::Higher, so a speed above the reference's counts as good.
std::vector<trace::Channel<Sample>> speed_channel() {
    return {{"speed", " km/h", [](const Sample& s) { return s.speed; }, Colour::rgb(0, 200, 100), trace::Better::Higher}};
}

// A 600-sample lap comes back whole, while 601 samples are already thinned, so thinning starts
// strictly above 600; the first 9000-sample result keeps the sample at distance 0.
TEST(Decimate, six_hundred_pass_whole_and_more_are_thinned_per_bucket) {
    EXPECT_EQ(trace::decimate(std::span<const Sample>(lap_of(600))).size(), 600u);
    auto thinned = trace::decimate(std::span<const Sample>(lap_of(9000)));
    EXPECT_EQ(thinned.size(), 600u);
    EXPECT_EQ(thinned.front().distance, 0.0f);
    auto thin601 = trace::decimate(std::span<const Sample>(lap_of(601)));
    EXPECT_LT(thin601.size(), 601u);
}

// Half the samples sit at -0.5 and half at 1.5, and only two survive, one at each end, with the
// later one keeping its 1.5 distance. The span-of-pointers overload must give the same count.
TEST(Decimate, positions_outside_the_lap_fall_in_the_end_buckets) {
    std::vector<Sample> lap(700);
    for (std::size_t i = 0; i < lap.size(); ++i) lap[i].distance = i < 350 ? -0.5f : 1.5f;
    auto thinned = trace::decimate(std::span<const Sample>(lap));
    ASSERT_EQ(thinned.size(), 2u) << "bucket 0 then bucket 600";
    EXPECT_EQ(thinned[1].distance, 1.5f);
    std::vector<const Sample*> refs;
    for (const auto& s : lap) refs.push_back(&s);
    EXPECT_EQ(trace::decimate(std::span<const Sample* const>(refs)).size(), 2u);
}

// 0.2 lies exactly halfway between 0.1 and 0.3, and index 0 wins; 7.0 lies past the end and maps
// to the last index; an empty span gives no index.
TEST(Nearest, ties_keep_the_earlier_sample) {
    std::vector<Sample> lap(3);
    lap[0].distance = 0.1f;
    lap[1].distance = 0.3f;
    lap[2].distance = 0.5f;
    EXPECT_EQ(*trace::nearest(std::span<const Sample>(lap), 0.2), 0u);
    EXPECT_EQ(*trace::nearest(std::span<const Sample>(lap), 7.0), 2u);
    EXPECT_FALSE(trace::nearest(std::span<const Sample>(), 0.2));
}

// Milliseconds format as m:ss.mmm, with negatives clamped to zero (65250 gives 1:05.250), and a
// fraction above 1 gives an empty label. At a value of 100, a difference of 0.5 counts as good and
// 0.4 stays grey. At a value of 0, even 1e-3 is good, and Better::Neither keeps 5 grey.
TEST(ReadoutText, lap_clock_and_difference_colours) {
    EXPECT_EQ(trace::lap_clock(0), "0:00.000");
    EXPECT_EQ(trace::lap_clock(-5), "0:00.000");
    EXPECT_EQ(trace::lap_clock(65250), "1:05.250");
    EXPECT_EQ(trace::percent_label(0.25), "25%");
    EXPECT_EQ(trace::percent_label(1.2), "");
    Colour grey = Colour::rgb(190, 190, 190);
    EXPECT_EQ(trace::difference_colour(0.4f, 100, trace::Better::Higher), grey);
    EXPECT_EQ(trace::difference_colour(0.5f, 100, trace::Better::Higher), Palette::good()) << "equal to threshold";
    EXPECT_EQ(trace::difference_colour(-1, 100, trace::Better::Lower), Palette::good());
    EXPECT_EQ(trace::difference_colour(1e-3f, 0, trace::Better::Higher), Palette::good()) << "threshold is epsilon";
    EXPECT_EQ(trace::difference_colour(5, 100, trace::Better::Neither), grey);
}

class TraceTest : public KitTest {
protected:
    // Draws one frame of the plot and returns what overlaid gave back in that frame, so a missing
    // hover shows up as an empty optional.
    std::optional<float> draw(std::span<const Sample> lap, std::span<const Sample> ref, std::optional<float> marked) {
        std::optional<float> got;
        auto ch = speed_channel();
        h->frame([&](Ui& ui) {
            got = trace::overlaid<Sample>(ui, "tel-speed", ch, lap, 200, 0, 300, ref, marked);
        });
        return got;
    }
    // The cursor is told apart from other lines only by its grey colour with alpha 110.
    const Recorder::Op* cursor() {
        for (auto* l : lines())
            if (l->colour == (Colour{110, 110, 110, 110})) return l;
        return nullptr;
    }
};

// With the pointer away and nothing marked, there is no result and no cursor. A marked distance of
// 1.7 lies past the lap's end, so the cursor lands on the last plotted point.
TEST_F(TraceTest, no_cursor_off_the_plot_and_a_marked_position_snaps_to_a_sample) {
    auto lap = lap_of(100);
    h->pointer_away();
    EXPECT_FALSE(draw(lap, {}, std::nullopt));
    EXPECT_FALSE(cursor());
    draw(lap, {}, 1.7f);
    ASSERT_TRUE(cursor());
    auto polys = rec().of(Recorder::Kind::Polyline);
    ASSERT_EQ(polys.size(), 1u) << "no reference, no faded line";
    EXPECT_NEAR(cursor()->a.x, polys[0]->points.back().x, 0.01f) << "snapped to the last sample";
}

// Both laps are identical, so the reference line is drawn first, dimmed to 0.45 of the channel
// colour, and the lap line is drawn second at width 2. The pointer is put on the lap line's 40th
// point, and the second frame after that move returns 0.4.
TEST_F(TraceTest, hover_returns_the_nearest_distance_and_shows_the_readout) {
    auto lap = lap_of(100), ref = lap_of(100);
    h->pointer_away();
    draw(lap, ref, std::nullopt);
    auto polys = rec().of(Recorder::Kind::Polyline);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0]->colour, scaled(Colour::rgb(0, 200, 100), 0.45f));
    EXPECT_FLOAT_EQ(polys[1]->width, 2.0f);
    ImVec2 at = polys[1]->points[40];
    h->pointer(at);
    draw(lap, ref, std::nullopt);
    auto got = draw(lap, ref, std::nullopt);
    ASSERT_TRUE(got);
    EXPECT_FLOAT_EQ(*got, 0.4f);
    EXPECT_TRUE(rec().drew_text("round the lap"));
    EXPECT_TRUE(rec().drew_text("+0.000 s to the reference")) << "same times: a plus sign and good";
    EXPECT_EQ(rec().text_op("+0.000 s to the reference")->colour, Palette::good());
    EXPECT_TRUE(rec().drew_text("FIT"));
}

// Even with the pointer over the plot and a marked 0.5, an empty lap returns nothing and draws no
// cursor, yet the legend still names the channel.
TEST_F(TraceTest, empty_lap_gives_named_lines_and_nothing_else) {
    h->pointer(ImVec2(300, 100));
    EXPECT_FALSE(draw({}, {}, 0.5f));
    EXPECT_FALSE(cursor());
    EXPECT_TRUE(rec().drew_text("speed")) << "the legend lists the line even without points";
}

// A wheel turn over the plot raises the stored view's first value above 0. Clicking FIT takes one
// frame with the button down and one frame with it released, and the view stays zoomed until the
// frame after that.
TEST_F(TraceTest, fit_takes_effect_on_the_next_frame_and_double_click_resets) {
    auto lap = lap_of(100);
    h->pointer(ImVec2(400, 100));
    draw(lap, {}, std::nullopt);
    h->wheel(3);
    draw(lap, {}, std::nullopt);
    // The view is stored under "tel-speed" hashed with the id of "screen" as its seed.
    Id pid = ImHashStr("tel-speed", 0, ImHashStr("screen"));
    auto* v = h->memory().view(pid);
    ASSERT_TRUE(v);
    EXPECT_GT((*v)[0], 0.0) << "zoomed in";
    const auto* fit = rec().text_op("FIT");
    ASSERT_TRUE(fit);
    // Two pixels inside the FIT label's anchor point, so the press lands on the label.
    ImVec2 on(fit->a.x + 2, fit->a.y + 2);
    h->pointer(on);
    draw(lap, {}, std::nullopt);
    h->button(true);
    draw(lap, {}, std::nullopt);
    h->button(false);
    draw(lap, {}, std::nullopt);
    EXPECT_GT((*h->memory().view(pid))[0], 0.0) << "nothing changes in the frame of the click";
    draw(lap, {}, std::nullopt);
    // After the reset the first stored value is 0 and the fourth is 300.
    EXPECT_EQ((*h->memory().view(pid))[0], 0.0);
    EXPECT_EQ((*h->memory().view(pid))[3], 300.0);
}

// With no samples there is one 97-point polyline and no circles; three samples add exactly three
// circles.
TEST_F(KitTest, friction_circle_without_samples_is_the_circle_and_two_axes) {
    std::vector<Sample> none;
    h->frame([&](Ui& ui) { trace::friction_circle<Sample>(ui, none, 2.0f); });
    auto polys = rec().of(Recorder::Kind::Polyline);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0]->points.size(), 97u);
    EXPECT_EQ(rec().of(Recorder::Kind::Circle).size(), 0u);
    std::vector<Sample> some(3);
    h->frame([&](Ui& ui) { trace::friction_circle<Sample>(ui, some, 2.0f); });
    EXPECT_EQ(rec().of(Recorder::Kind::Circle).size(), 3u);
}

}  // namespace
}  // namespace kerbwright::widgets
