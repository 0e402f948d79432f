/*
 * Tests the update notice that update_notice draws in the headless widget fixture. It covers the
 * title and trimmed notes, the changelog link, the busy state, and the failure and success
 * outcomes the Installer reports. Each frame stores the NoticeAsks returned, so tests read from
 * asks what the notice asked for, such as a link to open or the window to close. SetUp and
 * TearDown both clear update::RESTART, because the success path sets it.
 */
#include "src/update/notice.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "core/loopback_server.hpp"
#include "src/temp_dir.hpp"
#include "src/widgets/fixture.hpp"

namespace kerbwright::launcher {
namespace {

using widgets::Ui;

class Notice : public widgets::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        manifest.version = "0.6.0";
        manifest.notes = "  Faster laps list.\n";
        // A size of 0 leaves the download unsized, as the install tests use it.
        manifest.for_linux = update::Download{"https://example.invalid/kw", "ab", 0};
        env.installer = &installer;
        env.base = "https://kerbwright.example";
        update::RESTART = false;
    }
    void TearDown() override {
        update::RESTART = false;
        KitTest::TearDown();
    }
    std::function<void(Ui&)> drawing(float) {
        // installer.busy is read on every frame, so each draw reflects the installer's state at
        // that moment.
        return [this](Ui& ui) { asks = update_notice(ui, manifest, installer.busy, env); };
    }
    void draw(float dt = 1.0f / 60) { h->frame(drawing(dt), dt); }
    void press(std::string_view text) {
        draw();
        const auto* op = rec().text_op(text);
        ASSERT_NE(op, nullptr) << text;
        // Clicks 2 px inside the top-left corner of the text found in the previous frame's
        // recording. The click frame runs with dt 0.
        h->click(ImVec2(op->a.x + 2, op->a.y + 2), drawing(0));
    }

    update::Manifest manifest;
    Installer installer;
    NoticeEnv env;
    NoticeAsks asks;
};

TEST_F(Notice, shows_the_version_and_the_trimmed_notes) {
    draw();
    const auto* title = rec().text_op("v0.6.0 IS OUT");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->colour, Palette::accent());
    // The title's text size is 26 × 0.78.
    EXPECT_NEAR(title->width, 26 * 0.78f, 1e-4);
    EXPECT_TRUE(rec().drew_text("Faster laps list."));
    EXPECT_TRUE(rec().drew_text("UPDATE NOW — Linux"));
    // Notes made only of blanks draw nothing, which leaves three texts.
    manifest.notes = " \n ";
    draw();
    EXPECT_EQ(texts().size(), 3u);  // title, link, button
}

TEST_F(Notice, the_link_opens_the_changelog) {
    press("what changed in this release →");
    EXPECT_EQ(asks.open, "https://kerbwright.example/changelog/#window");
}

TEST_F(Notice, while_busy_it_says_downloading_instead_of_the_button) {
    installer.busy = true;
    draw();
    EXPECT_TRUE(rec().drew_text("downloading…"));
    EXPECT_FALSE(rec().drew_text("UPDATE NOW — Linux"));
}

TEST_F(Notice, a_failure_shows_in_red_under_the_button_again) {
    // The server answers 404 to every request, so the install fails once it has asked.
    kw_test::LoopbackServer server([](const kw_test::HttpRequest&) { return kw_test::HttpReply{404, ""}; });
    kwtest::TempDir dir;
    kwtest::write_text(dir.path() / "kerbwright", "old");
    manifest.for_linux->url = server.url("/kw");
    env.policy.program = dir.path() / "kerbwright";
    // plain_loopback lets the installer fetch over http from the local server.
    env.policy.plain_loopback = true;
    press("UPDATE NOW — Linux");
    // Waits up to 400 × 5 ms = 2 s for the background fetch to end.
    for (int i = 0; i < 400 && installer.busy; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    draw();
    const auto* said = rec().text_op("the download answered 404 Not Found");
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->colour, Palette::critical());
    EXPECT_TRUE(rec().drew_text("UPDATE NOW — Linux"));
    EXPECT_FALSE(asks.close_window);
}

TEST_F(Notice, a_success_closes_the_window_1_2_s_after_it_first_showed) {
    // The outcome is set directly, so no download runs.
    installer.said = update::Outcome{true, "installed (/opt/kw) — restarting"};
    draw();
    EXPECT_EQ(rec().text_op("installed (/opt/kw) — restarting")->colour, Palette::good());
    EXPECT_TRUE(h->memory().repaint_asked());
    float waited = 0;
    while (!asks.close_window && waited < 5) {
        EXPECT_FALSE(update::RESTART);
        draw(0.1f);
        waited += 0.1f;
    }
    EXPECT_TRUE(asks.close_window);
    EXPECT_TRUE(update::RESTART);
    // close_window comes about 1.2 s after the success first showed, which is twelve draws of 0.1
    // s. RESTART stays false until then.
    EXPECT_NEAR(waited, 1.2f, 0.05f);
}

TEST_F(Notice, a_fetch_thread_that_cannot_start_ends_busy_with_a_sentence) {
    installer.spawner = [](std::function<void()>) {
        // The spawner throws as a failed thread start would. start must then clear busy and keep a
        // sentence as the outcome.
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    press("UPDATE NOW — Linux");
    EXPECT_FALSE(installer.busy);
    draw();
    EXPECT_FALSE(rec().drew_text("downloading…"));
    const auto said = installer.outcome();
    ASSERT_TRUE(said);
    EXPECT_TRUE(said->text.starts_with("could not start the download: ")) << said->text;
    EXPECT_TRUE(rec().drew_text(said->text));
}

}  // namespace
}  // namespace kerbwright::launcher
