/*
 * Drives the report window and the crash-permission question through headless frames, clicking at
 * the positions of recorded text. The fixture points WindowEnv at a temporary program folder and a
 * Slot, and replaces thread start with a list of bodies, so pressing SEND only queues work.
 * answer_with then posts to a loopback server into the same slot and draws a frame so the window
 * takes the answer. Free tests cover cutting text at UTF-8 character boundaries and the modal
 * backdrop colour.
 */
#include "src/report/window.hpp"

#include <gtest/gtest.h>

#include "core/loopback_server.hpp"
#include "src/report/game_log.hpp"
#include "src/temp_dir.hpp"
#include "src/widgets/fixture.hpp"

namespace kerbwright::report {
namespace {

using widgets::Recorder;
using widgets::Ui;

class ReportWindow : public widgets::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // A 2400 px frame and a 2000 px facts height keep every section on screen, so a text op is
        // recorded for each button.
        h = std::make_unique<widgets::Headless>(ImVec2(1280, 2400));
        facts.height = 2000;
        facts.notes = &notes;
        env.program_dir = dir.path();
        env.slot = &slot;
        // Bodies are kept rather than run, so each test decides when a send happens and which
        // server it reaches.
        env.start = [this](std::function<void()> body) { started.push_back(std::move(body)); };
        // An empty folder list makes the window find no game log unless a test sets folders
        // itself.
        report.log_folders = std::vector<std::filesystem::path>{};
    }
    std::function<void(Ui&)> drawing() {
        return [this](Ui& ui) { window(ui, report, facts, env); };
    }
    void draw() { h->frame(drawing()); }
    // Clicks the button (or text) whose label is `text`.
    void press(std::string_view text) {
        // Scroll areas fit their content from the second frame on.
        draw();
        draw();
        const Recorder::Op* op = rec().text_op(text);
        ASSERT_NE(op, nullptr) << text;
        // The click lands two pixels inside the top-left corner of the recorded text.
        h->click(ImVec2(op->a.x + 2, op->a.y + 2), drawing());
    }
    bool shows(std::string_view text) {
        draw();
        return rec().drew_text(text);
    }
    void with_crash() {
        kwtest::write_text(crashed::file(dir.path()), "at src/x.cpp:1:2");
        // Both the file and report.crash are set so the window and the disk agree, which lets
        // tests check that the file gets removed.
        report.crash = "at src/x.cpp:1:2";
    }
    // Runs the started "report" thread's body against a server answering `status`.
    void answer_with(int status) {
        kw_test::LoopbackServer server([&](const kw_test::HttpRequest&) { return kw_test::HttpReply{status, ""}; });
        env.post.base = server.url("");
        // Exactly one press must have queued exactly one body.
        ASSERT_EQ(started.size(), 1u);
        // The body was made with the options of its press; run a fresh one against this server.
        send(Report::whole(report, facts), std::nullopt, env.post, slot);
        started.clear();
        // This frame lets the window take the answer from the slot and leave its sending state.
        draw();
    }

    kwtest::TempDir dir;
    Report report;
    Facts facts;
    note::Log notes;
    Slot slot;
    WindowEnv env;
    std::vector<std::function<void()>> started;
};

TEST_F(ReportWindow, send_does_nothing_while_the_text_is_blank) {
    with_crash();
    report.text = " \n ";
    press("SEND");
    // Whitespace-only text counts as blank even with a crash waiting, so nothing is queued.
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(report.sending);
}

TEST_F(ReportWindow, a_refused_report_keeps_everything_and_says_why) {
    report.text = "the map is blank";
    press("SEND");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(report.sending);
    EXPECT_TRUE(shows("Sending…"));
    answer_with(413);
    const auto* said = rec().text_op("that report is too long. COPY IT INSTEAD still works.");
    ASSERT_NE(said, nullptr);
    // A refused send is shown in the critical colour, and the text is kept for another try.
    EXPECT_EQ(said->colour, Palette::critical());
    EXPECT_EQ(report.text, "the map is blank");
    EXPECT_FALSE(report.sending);
    EXPECT_FALSE(rec().drew_text("Sending…"));
}

TEST_F(ReportWindow, a_sent_report_takes_the_waiting_crash_with_it) {
    with_crash();
    report.text = "it stopped";
    EXPECT_TRUE(shows("WHAT HAPPENED LAST TIME"));
    press("SEND");
    answer_with(204);
    // A sent report deletes the waiting crash file, hides its section and clears the text.
    EXPECT_FALSE(std::filesystem::exists(crashed::file(dir.path())));
    EXPECT_FALSE(rec().drew_text("WHAT HAPPENED LAST TIME"));
    EXPECT_TRUE(report.text.empty());
    ASSERT_TRUE(report.answer);
    EXPECT_TRUE(report.answer->sent);
}

TEST_F(ReportWindow, a_sending_thread_that_cannot_start_ends_with_a_sentence) {
    // A system_error from thread start must not leave the window stuck in sending; the error
    // becomes the answer sentence instead.
    env.start = [](std::function<void()>) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    report.text = "it froze";
    press("SEND");
    EXPECT_FALSE(report.sending);
    ASSERT_TRUE(report.answer);
    EXPECT_TRUE(report.answer->sentence.starts_with("could not start sending: ")) << report.answer->sentence;
    EXPECT_TRUE(report.answer->sentence.ends_with(". COPY IT INSTEAD still works."));
    EXPECT_FALSE(shows("Sending…"));
}

TEST_F(ReportWindow, do_not_send_this_deletes_the_crash_file) {
    with_crash();
    press("DO NOT SEND THIS");
    EXPECT_FALSE(report.crash);
    // Declining removes the crash from both the report and the disk.
    EXPECT_FALSE(std::filesystem::exists(crashed::file(dir.path())));
}

TEST_F(ReportWindow, close_keeps_what_was_written) {
    report.open = true;
    report.text = "half a thought";
    press("CLOSE");
    EXPECT_FALSE(report.open);
    EXPECT_EQ(report.text, "half a thought");
}

TEST_F(ReportWindow, copy_puts_the_whole_report_on_the_clipboard) {
    report.text = "copy me";
    press("COPY IT INSTEAD");
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), Report::whole(report, facts));
    ASSERT_TRUE(report.answer);
    EXPECT_TRUE(report.answer->sentence.starts_with("Copied. Paste it wherever you like"));
    // Copying queues no sending body.
    EXPECT_TRUE(started.empty());
}

TEST_F(ReportWindow, notes_are_counted_in_words) {
    // No notes gives the reassurance sentence. One note reads as one line, three are counted as a
    // number, and the last error note is quoted.
    EXPECT_TRUE(shows("nothing this run — which is the normal case"));
    notes.write(false, "one", true);
    EXPECT_TRUE(shows("one line"));
    notes.write(true, "two", true);
    notes.write(false, "three", true);
    EXPECT_TRUE(shows("3 lines"));
    EXPECT_TRUE(rec().drew_text("The last thing that did not work: two"));
}

TEST_F(ReportWindow, a_picture_is_asked_for_once_and_shown_with_its_size) {
    press("ATTACH A PICTURE");
    EXPECT_TRUE(report.wants_picture);
    // With a picture set and the request cleared, 12,345 bytes show as 12 KB, and TAKE IT OFF
    // removes the picture.
    report.picture = Picture{std::vector<std::uint8_t>(12'345), 640, 400};
    report.wants_picture = false;
    EXPECT_TRUE(shows("A picture of this window is attached — 640 × 400, 12 KB."));
    press("TAKE IT OFF");
    EXPECT_FALSE(report.picture);
}

TEST_F(ReportWindow, the_newest_game_log_can_be_attached) {
    EXPECT_TRUE(shows("No log found. Assetto Corsa writes one under Documents; Competizione keeps "
                      "none, and neither does a game that has not been run."));
    const auto logs = dir.path() / "logs";
    // A 2,501-byte log is listed as 2 KB; once attached, the window says the last 2 KB of it are
    // included.
    kwtest::write_text(logs / "log.txt", std::string(2500, 'x') + "\n");
    report.log_folders = std::vector{logs};
    EXPECT_TRUE(shows("log.txt, 2 KB"));
    press("ATTACH THE GAME'S LOG");
    ASSERT_TRUE(report.game_log);
    EXPECT_TRUE(shows("log.txt is attached — the last 2 KB of it."));
}

TEST_F(ReportWindow, typing_past_the_limit_never_breaks_a_character) {
    report.text = std::string(3998, 'a');
    draw();
    const auto* heading = rec().text_op("WHAT WENT WRONG");
    ASSERT_NE(heading, nullptr);
    // This clicks below the heading to focus the text box.
    h->click(ImVec2(heading->a.x + 40, heading->a.y + 40), drawing());
    h->type("жжж");
    draw();
    draw();
    // Each ж is two bytes, so on top of 3998 bytes with a 4000-byte limit exactly one fits, and
    // the others are dropped whole rather than split.
    EXPECT_GE(report.text.size(), 3999u);
    EXPECT_LE(report.text.size(), 4000u);
    EXPECT_EQ(report.text.substr(3998), "ж");
}

TEST(ReportCut, texts_are_cut_at_a_character_boundary) {
    std::string two = "a";
    // One ASCII byte then 2500 two-byte letters gives 5001 bytes, with each letter starting at an
    // odd offset.
    for (int i = 0; i < 2500; ++i) two += "ж";
    cut_to(two, 4000);
    // The byte at offset 3999 starts a letter whose second byte would be the 4001st, so the cut
    // backs off to 3999. Plain ASCII is cut at exactly 4000.
    EXPECT_EQ(two.size(), 3999u);
    std::string ascii(4100, 'a');
    cut_to(ascii, 4000);
    EXPECT_EQ(ascii.size(), 4000u);
}

class CrashQuestion : public widgets::KitTest {
protected:
    kwtest::TempDir dir;
    // Whether the question has been answered this run; ask_about_crashes sets it.
    bool asked = false;
    std::function<void(Ui&)> drawing() {
        return [this](Ui& ui) { ask_about_crashes(ui, asked, dir.path()); };
    }
};

TEST_F(CrashQuestion, each_answer_is_stored_and_closes_the_question) {
    const std::pair<std::string_view, crashed::Sending::Value> answers[] = {
        {"NO, ASK ME NOTHING", crashed::Sending::Never}, {"YES, SEND CRASHES", crashed::Sending::Always}};
    for (const auto& [label, stored] : answers) {
        // Removing the stored choice makes each round start unanswered.
        std::filesystem::remove(crashed::Sending::file(dir.path()));
        asked = false;
        EXPECT_TRUE(asks_about_crashes(asked, dir.path()));
        h->frame(drawing());
        const auto* op = rec().text_op(label);
        ASSERT_NE(op, nullptr);
        h->click(ImVec2(op->a.x + 2, op->a.y + 2), drawing());
        EXPECT_TRUE(asked);
        EXPECT_EQ(crashed::Sending::load(dir.path()), stored);
        // Once a choice is stored the question is not asked, even with asked false.
        EXPECT_FALSE(asks_about_crashes(false, dir.path()));
    }
}

TEST_F(CrashQuestion, an_unreadable_choice_asks_again) {
    kwtest::write_text(crashed::Sending::file(dir.path()), "{broken");
    // An unparsable stored choice counts as none, though the question is still not repeated once
    // it has been asked this run.
    EXPECT_TRUE(asks_about_crashes(false, dir.path()));
    EXPECT_FALSE(asks_about_crashes(true, dir.path()));
}

TEST(ModalFill, lightens_a_dark_backdrop_and_darkens_a_light_one) {
    // A dark backdrop gains 16 per channel and a light one loses 14, clamped to the channel range:
    // 250 + 16 caps at 255, and 5 - 14 floors at 0.
    EXPECT_EQ(modal_fill(Colour::rgb(10, 12, 250)), Colour::rgb(26, 28, 255));
    EXPECT_EQ(modal_fill(Colour::rgb(130, 130, 125)), Colour::rgb(116, 116, 111));
    EXPECT_EQ(modal_fill(Colour::rgb(5, 250, 130)), Colour::rgb(0, 236, 116));
}

}  // namespace
}  // namespace kerbwright::report
