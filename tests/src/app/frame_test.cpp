// The frame driven headless: launcher before START, the chrome after it, the launcher's choices
// acted on, the zoom chosen once per machine and the title strip's buttons.
#include <gtest/gtest.h>

#include <fstream>

#include "core/temp_dir.hpp"
#include "src/app/app.hpp"
#include "src/crashed.hpp"
#include "src/modules/look/look.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/widgets/headless.hpp"
#include "tests/src/app/fake_window.hpp"

namespace kerbwright::app {
namespace {

using widgets::Headless;
using widgets::Ui;

// Each test builds an App over a 1280 × 800 Headless UI and a FakeWindow. The callbacks in
// Surroundings record started and stopped sources, opened links and the manifest offered as
// published. Look and motion are reset before and after each test so one test's settings do not
// reach the next.
class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        look::unsettle();
        motion::reset();
        // The click coordinates in the tests assume this 1280 × 800 size.
        h = std::make_unique<Headless>(ImVec2(1280, 800));
        // A second run on this machine: the zoom is not touched unless a test asks for it.
        std::ofstream(dir / "scale-chosen") << "x";
        // The crash question was answered on an earlier run, unless a test takes it back.
        std::ofstream(dir / "crash-reports.json") << "\"Never\"";
    }
    void TearDown() override {
        // Torn down in reverse of creation: the app first, then the headless context it was made
        // in.
        app.reset();
        h.reset();
        look::unsettle();
        motion::reset();
    }

    Surroundings around() {
        Surroundings a;
        a.program_dir = dir.path();
        // Each start appends a fresh idle state and returns it, so states[i] belongs to the i-th
        // start; stop_source records which one was stopped.
        a.start_source = [this](std::string_view game, bool) {
            started_games.emplace_back(game);
            states.push_back(live::idle_state());
            return states.back();
        };
        a.stop_source = [this](state::State& s) { stopped.push_back(&s); };
        a.mirror.executable = dir / "bin" / "kerbwright";
        a.mirror.env = ac_core::fixed_environment({{"HOME", dir.path().string()}});
        // Returns whatever newer holds when called, so a test can change it between frames.
        a.published = [this] { return newer; };
        a.open_link = [this](const std::string& to) { opened.push_back(to); };
        return a;
    }
    void make(bool demo, bool framed = false) {
        // The headless context is made current before App::create, which may already use ImGui.
        ImGui::SetCurrentContext(h->context());
        app = App::create(window, &h->fonts(), demo, framed, around());
    }
    void frame() { h->frame([this](Ui& ui) { app->ui(ui); }); }
    void click(ImVec2 at) { h->click(at, [this](Ui& ui) { app->ui(ui); }); }
    bool drew(std::string_view text) { return h->recorder().drew_text(text); }

    kw_test::TempDir dir;
    std::unique_ptr<Headless> h;
    FakeWindow window;
    std::unique_ptr<App> app;
    std::vector<std::string> started_games;
    std::vector<std::shared_ptr<state::State>> states;
    std::vector<state::State*> stopped;
    std::optional<update::Manifest> newer;
    std::vector<std::string> opened;
};

// The START button's spot in the 1280 × 800 window.
const ImVec2 START(640, 738);

TEST_F(Frame, the_launcher_shows_until_start_then_every_tab_and_the_status_line) {
    make(true);
    frame();
    EXPECT_TRUE(drew("START"));
    EXPECT_TRUE(drew("LAUNCHER"));
    // The lower-case subtitle in the title strip reads launcher until START.
    EXPECT_TRUE(drew("launcher"));
    EXPECT_FALSE(drew("TELEMETRY"));
    click(START);
    ASSERT_TRUE(app->started);
    frame();
    for (const char* title : {"DASHBOARD", "TELEMETRY", "ENGINEER", "ANALYSIS", "STRATEGY", "FFB", "SETUP",
                              "RECORDS", "GUIDE", "SETTINGS", "MODULES"})
        EXPECT_TRUE(drew(title)) << title;
    EXPECT_TRUE(drew("DEMO — MADE-UP DATA"));
    EXPECT_TRUE(drew("REPORT A PROBLEM"));
    EXPECT_TRUE(drew("core 0.5.1"));
    EXPECT_TRUE(drew("waiting for the simulator"));
    EXPECT_FALSE(drew("START"));
    EXPECT_EQ(app->subtitle(), "DASHBOARD");
    // A demo start leaves no start message and opens no bridge.
    EXPECT_FALSE(app->start_message);
    EXPECT_FALSE(app->bridge);
    EXPECT_EQ(app->report.graphics, "not reported");
}

TEST_F(Frame, start_without_demo_and_without_a_mirror_says_why_in_the_status_line) {
    make(false);
    frame();
    click(START);
    ASSERT_TRUE(app->start_message);
    // Without demo, START looks for mirrorlet.exe beside the program; the temporary folder has
    // none, so the reason is kept.
    EXPECT_EQ(*app->start_message,
              "no mirrorlet.exe was found beside this program — Settings · IN-GAME PANEL can fetch one");
    frame();
    // The status line shows that reason after a middle dot.
    EXPECT_TRUE(drew("· no mirrorlet.exe was found beside this program — Settings · IN-GAME PANEL can fetch one"));
    EXPECT_TRUE(drew("WAITING"));
    EXPECT_TRUE(drew("DASHBOARD"));
}

TEST_F(Frame, a_tab_click_selects_it_and_the_title_strip_follows) {
    make(true);
    frame();
    click(START);
    frame();
    // Finds the RECORDS tab by its drawn text and clicks 4 px inside its corner.
    const auto* op = h->recorder().text_op("RECORDS");
    ASSERT_TRUE(op);
    click(ImVec2(op->a.x + 4, op->a.y + 4));
    EXPECT_EQ(app->screens[app->selected]->title(), "RECORDS");
    frame();
    EXPECT_TRUE(drew("HERE AND NOW"));
    EXPECT_EQ(app->subtitle(), "RECORDS");
}

TEST_F(Frame, arrows_replace_the_source_and_start_keeps_the_game_shown) {
    make(true);
    // Creating the app already starts a source for the first game.
    ASSERT_EQ(started_games, std::vector<std::string>{"assetto_corsa"});
    frame();
    // The forward arrow sits at the right end of the SIMULATOR card's game row.
    const auto* name = h->recorder().text_op("Assetto Corsa");
    ASSERT_TRUE(name);
    // Each arrow click stops the current source and starts one for the other game.
    click(ImVec2(name->a.x - 8 - 11, name->a.y + 8));
    EXPECT_EQ(app->game, "assetto_corsa_competizione");
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0], states[0].get());
    click(ImVec2(name->a.x - 8 - 11, name->a.y + 8));
    EXPECT_EQ(app->game, "assetto_corsa");
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_EQ(stopped[1], states[1].get());
    // After two switches three sources have started, the first two were stopped in order, and the
    // app holds the third.
    EXPECT_EQ(app->state, states[2]);
    EXPECT_EQ(started_games,
              (std::vector<std::string>{"assetto_corsa", "assetto_corsa_competizione", "assetto_corsa"}));
}

TEST_F(Frame, title_strip_buttons_close_maximize_and_minimize_the_window) {
    make(true);
    frame();
    // The buttons sit 30 px apart from 6 px inside the right edge: close at x 1259, maximize at
    // 1229, minimize at 1199, all at y 19.
    click(ImVec2(1280 - 6 - 15, 19));
    EXPECT_EQ(window.closes, 1);
    click(ImVec2(1280 - 6 - 45, 19));
    click(ImVec2(1280 - 6 - 45, 19));
    // Two clicks toggle: the first asks for maximized, the second for restored.
    EXPECT_EQ(window.maximize_asks, (std::vector<bool>{true, false}));
    click(ImVec2(1280 - 6 - 75, 19));
    EXPECT_EQ(window.minimizes, 1);
}

TEST_F(Frame, a_double_click_on_the_strip_toggles_maximized_but_not_beside_the_buttons) {
    make(true);
    frame();
    // A double click at x 1180, near the buttons, is ignored; at x 400 it maximizes once, and
    // neither starts a move.
    click(ImVec2(1180, 19));
    click(ImVec2(1180, 19));
    EXPECT_TRUE(window.maximize_asks.empty());
    click(ImVec2(400, 19));
    click(ImVec2(400, 19));
    EXPECT_EQ(window.maximize_asks, std::vector<bool>{true});
    EXPECT_EQ(window.moves, 0);
}

TEST_F(Frame, a_drag_on_the_strip_moves_the_window_and_the_edges_resize_it) {
    make(true);
    frame();
    // Press at (400,19), move to (420,25) over frames, then release: one drag, so one begin_move.
    h->pointer(ImVec2(400, 19));
    frame();
    h->button(true);
    frame();
    h->pointer(ImVec2(420, 25));
    frame();
    frame();
    h->button(false);
    frame();
    EXPECT_EQ(window.moves, 1);
    // A click within a few pixels of each edge starts a resize on that edge: x 2 and 1277 of 1280,
    // y 797 and 3 of 800.
    const std::pair<ImVec2, Edge> edges[] = {{ImVec2(2, 400), Edge::West},
                                             {ImVec2(1277, 400), Edge::East},
                                             {ImVec2(640, 797), Edge::South},
                                             {ImVec2(640, 3), Edge::North}};
    for (auto [at, edge] : edges) {
        window.resizes.clear();
        click(at);
        ASSERT_EQ(window.resizes.size(), 1u);
        EXPECT_EQ(window.resizes[0], edge);
    }
    // Edge clicks start no move.
    EXPECT_EQ(window.moves, 1);
}

TEST_F(Frame, a_framed_window_has_no_title_strip_but_the_mark_in_the_top_bar) {
    make(true, true);
    frame();
    EXPECT_FALSE(drew("launcher"));
    // 800 − 96 + 10 + 24 = 738, the same point as START.
    click(ImVec2(640, 800 - 96 + 10 + 24));
    frame();
    EXPECT_TRUE(drew("KW"));
    EXPECT_TRUE(drew("KERBWRIGHT"));
    EXPECT_TRUE(drew("DASHBOARD"));
}

TEST_F(Frame, a_waiting_crash_offers_to_report_it) {
    // A crash text left from an earlier run swaps the report button for the crash one.
    std::ofstream(dir / "last-crash.txt") << "  it fell over  \n";
    make(true);
    frame();
    click(START);
    frame();
    EXPECT_TRUE(drew("REPORT THE LAST CRASH"));
    EXPECT_FALSE(drew("REPORT A PROBLEM"));
}

TEST_F(Frame, the_crash_question_stands_over_the_launcher_until_answered) {
    std::filesystem::remove(dir / "crash-reports.json");
    make(true);
    frame();
    ASSERT_TRUE(drew("NO, ASK ME NOTHING"));
    // While the question is open, START does not react.
    click(START);  // beside the question: nothing happens
    EXPECT_FALSE(app->started);
    frame();
    const auto* no = h->recorder().text_op("NO, ASK ME NOTHING");
    ASSERT_TRUE(no);
    click(ImVec2(no->a.x + 4, no->a.y + 4));
    EXPECT_TRUE(app->crash_asked);
    // The answer is written to crash-reports.json, so loading it gives Never.
    EXPECT_EQ(crashed::Sending::load(dir.path()), crashed::Sending::Never);
    frame();
    EXPECT_FALSE(drew("NO, ASK ME NOTHING"));
    click(START);
    EXPECT_TRUE(app->started);
}

TEST_F(Frame, the_report_button_opens_the_report_and_a_click_beside_it_closes_it) {
    make(true);
    frame();
    click(START);
    frame();
    const auto* button = h->recorder().text_op("REPORT A PROBLEM");
    ASSERT_TRUE(button);
    click(ImVec2(button->a.x + 4, button->a.y + 4));
    EXPECT_TRUE(app->report.open);
    frame();
    frame();
    EXPECT_GT(h->recorder().ops.size(), 0u);
    // A click far from the report closes it.
    click(ImVec2(20, 400));
    EXPECT_FALSE(app->report.open);
}

TEST_F(Frame, a_screenshot_becomes_the_reports_picture) {
    make(true);
    app->report.wants_picture = true;
    // A 3 × 2 RGBA image: 24 bytes, all 200.
    std::vector<std::uint8_t> rgba(4 * 3 * 2, 200);
    app->picture_taken(rgba, 3, 2);
    EXPECT_FALSE(app->report.wants_picture);
    ASSERT_TRUE(app->report.picture);
    EXPECT_EQ(app->report.picture->width, 3);
    EXPECT_EQ(app->report.picture->height, 2);
    // The eight-byte signature every PNG file begins with.
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), app->report.picture->png.begin()));
}

TEST_F(Frame, a_newer_published_build_shows_its_notice_on_the_launcher) {
    update::Manifest m;
    m.version = "0.6.0";
    m.for_linux = update::Download{"https://example.invalid/kerbwright", std::string(64, 'a'), 0};
    newer = m;
    make(true);
    frame();
    EXPECT_TRUE(drew("v0.6.0 IS OUT"));
    // The notice follows what published returns, so clearing newer hides it on the next frame.
    newer.reset();
    frame();
    EXPECT_FALSE(drew("v0.6.0 IS OUT"));
}

TEST(Zoom, monitor_height_over_1080_held_to_its_bounds) {
    // The zoom is the height over 1080, kept within 0.75 and 2.5. 1440 gives 1.333; 700 would give
    // 0.648 and is raised to 0.75; 3000 would give 2.78 and is capped at 2.5.
    const std::pair<float, float> cases[] = {{1440, 1440.0f / 1080}, {700, 0.75f}, {3000, 2.5f}, {1080, 1.0f}};
    for (auto [height, zoom] : cases) EXPECT_FLOAT_EQ(zoom_for(height), zoom) << height;
}

TEST_F(Frame, the_zoom_is_chosen_once_per_machine) {
    std::filesystem::remove(dir / "scale-chosen");
    window.monitor = std::nullopt;
    make(true);
    frame();
    // With no monitor size yet, the choice is put off to a later frame.
    EXPECT_FALSE(app->scale_chosen);  // waits for the monitor's size
    window.monitor = ImVec2(2560, 1440);
    frame();
    EXPECT_TRUE(app->scale_chosen);
    ASSERT_EQ(window.zooms_set.size(), 1u);
    // 1440 / 1080 ≈ 1.3333.
    EXPECT_NEAR(window.zooms_set[0], 1.3333f, 1e-3);
    EXPECT_EQ(kw_test::read_file(dir / "scale-chosen"), "the scale was chosen for this screen once\n");
    // The next start on this machine leaves the user's zoom alone.
    app.reset();
    // A zoom the user set to 1.1 on an earlier run stays, since the marker file now exists.
    window.zoom_factor = 1.1f;
    make(true);
    frame();
    EXPECT_EQ(window.zooms_set.size(), 1u);
}

TEST_F(Frame, a_zoom_within_a_hundredth_of_the_current_one_is_left_alone) {
    std::filesystem::remove(dir / "scale-chosen");
    // 1085 / 1080 ≈ 1.0046 is within 0.01 of the current 1.0, so set_zoom is not called, yet the
    // choice still counts as made.
    window.monitor = ImVec2(1920, 1085);
    make(true);
    frame();
    EXPECT_TRUE(app->scale_chosen);
    EXPECT_TRUE(window.zooms_set.empty());
}

TEST_F(Frame, clear_colour_is_the_backdrop_slot) {
    make(true);
    auto c = app->clear_color();
    // The backdrop colour is RGB 10, 10, 15, given as fractions of 255 with full alpha.
    EXPECT_FLOAT_EQ(c[0], 10 / 255.0f);
    EXPECT_FLOAT_EQ(c[1], 10 / 255.0f);
    EXPECT_FLOAT_EQ(c[2], 15 / 255.0f);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
}

}  // namespace
}  // namespace kerbwright::app
