/*
 * Tests the launcher page and the helpers behind it: which game id is offered, how many
 * capabilities each game's card counts, how content folders are counted into a Survey, and how
 * often the running game is asked about. The Page fixture draws the page into a 1280 by 800
 * headless frame, then checks the recorded text and colours, or clicks a point and reads the
 * returned Choice. Every page drawn through draw() has running forced to false and points Facts at
 * the fixture's own Survey, so any counts shown come from that survey alone.
 */
#include <gtest/gtest.h>

#include "core/temp_dir.hpp"
#include "src/launcher.hpp"
#include "src/modules/look/look.hpp"
#include "src/theme.hpp"
#include "src/widgets/headless.hpp"

namespace kerbwright::launcher {
namespace {

namespace fs = std::filesystem;

TEST(Launcher, offered_keeps_competizione_and_makes_everything_else_assetto_corsa) {
    // Only the exact lower-case Competizione id survives; a different case, another id or an empty
    // id falls back to assetto_corsa.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"assetto_corsa_competizione", "assetto_corsa_competizione"},
        {"assetto_corsa", "assetto_corsa"},
        {"assetto_corsa_evo", "assetto_corsa"},
        {"Assetto_corsa_competizione", "assetto_corsa"},
        {"", "assetto_corsa"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(offered(in), out) << in;
}

TEST(Launcher, the_cards_count_what_each_game_measures) {
    EXPECT_EQ(measured(shown_game("assetto_corsa").supported()->capabilities), 6);
    EXPECT_EQ(measured(shown_game("assetto_corsa_competizione").supported()->capabilities), 3);
    // The evo id is shown as Assetto Corsa rather than as a game of its own.
    EXPECT_EQ(shown_game("assetto_corsa_evo").id, "assetto_corsa");
}

TEST(Launcher, a_car_folder_counts_only_when_it_holds_more_than_ui) {
    kw_test::TempDir root;
    // Empty and ui-only car folders are expected not to count, while full and sound_only do, which
    // gives the 2 below; the stray file is not a folder at all.
    fs::create_directories(root / "content/cars/only_ui/ui");
    fs::create_directories(root / "content/cars/empty");
    fs::create_directories(root / "content/cars/full/ui");
    fs::create_directories(root / "content/cars/full/data");
    fs::create_directories(root / "content/cars/sound_only/sfx");
    kw_test::write_file(root / "content/cars/stray.txt", "x");
    // The spa track has a ui folder plus models.ini, so a file beside ui is enough for it to
    // count.
    fs::create_directories(root / "content/tracks/spa/ui");
    kw_test::write_file(root / "content/tracks/spa/models.ini", "x");
    EXPECT_EQ(count(root.path(), "cars"), 2u);
    EXPECT_EQ(count(root.path(), "tracks"), 1u);
    // A root that does not exist counts zero rather than failing.
    EXPECT_EQ(count(root / "nowhere", "cars"), 0u);
    kw_test::TempDir program;
    Survey s = take_survey(root.path(), program.path());
    EXPECT_EQ(s.cars, 2u);
    EXPECT_EQ(s.tracks, 1u);
    EXPECT_EQ(s.records, 0u);
    // With no root given, the survey holds no root and zero cars and tracks.
    Survey none = take_survey(std::nullopt, program.path());
    EXPECT_FALSE(none.root);
    EXPECT_EQ(none.cars + none.tracks, 0u);
}

TEST(Launcher, the_running_game_is_asked_at_most_once_a_second) {
    GameIsUp held;
    int asked = 0;
    auto yes = [&] { return ++asked, true; };
    // The first call asks. The call 900 ms later and one with a clock three seconds in the past
    // both reuse the held true, so asked stays at 1. At exactly one second after the first ask,
    // the question is put again and its false is returned.
    auto t0 = GameIsUp::Clock::now();
    EXPECT_TRUE(held.get(t0, yes));
    EXPECT_TRUE(held.get(t0 + std::chrono::milliseconds(900), [&] { return ++asked, false; }));
    EXPECT_TRUE(held.get(t0 - std::chrono::seconds(3), [&] { return ++asked, false; }));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(held.get(t0 + std::chrono::seconds(1), [&] { return ++asked, false; }));
    EXPECT_EQ(asked, 2);
}

class Page : public ::testing::Test {
protected:
    // Each page test starts with look::unsettle(), so the colours it checks do not depend on look
    // settings left by earlier tests.
    void SetUp() override { look::unsettle(); }
    // Overwrites survey and running whatever the caller set, draws one frame at 1280 by 800 and
    // returns the choice made in that frame.
    Choice draw(Facts facts) {
        facts.survey = &survey;
        facts.running = false;
        Choice got;
        h.frame([&](widgets::Ui& ui) { got = launcher(ui, ImRect(0, 0, 1280, 800), facts); });
        return got;
    }
    widgets::Headless h{ImVec2(1280, 800)};
    Survey survey;
};

TEST_F(Page, demo_shows_its_status_and_the_missing_folder_quietly) {
    Facts f;
    f.game = "assetto_corsa";
    f.demo = true;
    EXPECT_EQ(draw(f).kind, Choice::Kind::Stay);
    const auto& rec = h.recorder();
    ASSERT_TRUE(rec.drew_text("demo — made-up data"));
    // The demo label is drawn in the warning colour, while the missing folder is only drawn in the
    // weak colour.
    EXPECT_EQ(rec.text_op("demo — made-up data")->colour, Palette::warning());
    ASSERT_TRUE(rec.drew_text("not found"));
    EXPECT_EQ(rec.text_op("not found")->colour, theme::weak());
    EXPECT_TRUE(rec.drew_text("6 of 8 measured"));
    EXPECT_TRUE(rec.drew_text("reading Assetto Corsa"));
    EXPECT_TRUE(rec.drew_text("v0.5.2"));
    EXPECT_TRUE(rec.drew_text("nothing is read until you start"));
    EXPECT_TRUE(rec.drew_text("It reads your telemetry and tells you what to change."));
}

TEST_F(Page, without_demo_a_missing_folder_warns_and_the_game_is_awaited) {
    Facts f;
    f.game = "assetto_corsa_competizione";
    draw(f);
    const auto& rec = h.recorder();
    // Without demo, the same not found text is drawn in the warning colour instead.
    EXPECT_EQ(rec.text_op("not found")->colour, Palette::warning());
    EXPECT_TRUE(rec.drew_text("waiting for the simulator"));
    EXPECT_TRUE(rec.drew_text("Assetto Corsa Competizione"));
    EXPECT_TRUE(rec.drew_text("3 of 8 measured"));
    EXPECT_TRUE(rec.drew_text("reading Competizione"));
    EXPECT_FALSE(rec.drew_text("demo — made-up data"));
}

TEST_F(Page, a_found_folder_shows_its_path_and_counts) {
    survey.root = "/games/assettocorsa";
    survey.cars = 3;
    survey.tracks = 2;
    survey.records = 7;
    Facts f;
    f.game = "assetto_corsa";
    f.detected = true;
    draw(f);
    const auto& rec = h.recorder();
    // The survey's path and record count appear on the page, and found is drawn in the good
    // colour.
    EXPECT_EQ(rec.text_op("found")->colour, Palette::good());
    EXPECT_TRUE(rec.drew_text("/games/assettocorsa"));
    EXPECT_TRUE(rec.drew_text("7"));
    EXPECT_TRUE(rec.drew_text("detected, publishing"));
}

TEST_F(Page, the_column_is_880_wide_and_centred_on_a_wide_window) {
    Facts f;
    f.game = "assetto_corsa";
    draw(f);
    // The footer's first label starts at the column's left edge.
    const auto* core = h.recorder().text_op("core 0.5.1");
    ASSERT_TRUE(core);
    // (1280 − 880) / 2 = 200 is the left edge of an 880-wide column centred in 1280, with 10 px of
    // slack allowed.
    EXPECT_NEAR(core->a.x, (1280 - 880) / 2.0f, 10.0f);
}

TEST_F(Page, start_answers_start) {
    Facts f;
    f.game = "assetto_corsa";
    Choice got;
    // The click lands at x 640, the centre, and y 800 − 96 + 10 + 24 = 738, near the bottom. Facts
    // is built in place because click takes its own frame callback instead of going through
    // draw().
    h.click(ImVec2(640, 800 - 96 + 10 + 24),
            [&](widgets::Ui& ui) { got = launcher(ui, ImRect(0, 0, 1280, 800), Facts{f.game, false, false, 0, &survey, false}); });
    EXPECT_EQ(got.kind, Choice::Kind::Start);
}

}  // namespace
}  // namespace kerbwright::launcher
