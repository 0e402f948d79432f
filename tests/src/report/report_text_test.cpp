/*
 * Checks how a bug report is turned into text and posted. Report holds what the user wrote plus an
 * optional crash, game log and picture, while Facts holds the running program's state.
 * Report::about renders the facts as lines, and Report::whole wraps them with the crash, the text,
 * the notes and the log. post sends one body and maps each HTTP answer to a sentence, and send
 * does the same into a Slot. The crash path goes through crash_post, and poll picks the crash up
 * afterwards.
 */
#include "src/report/report.hpp"

#include <gtest/gtest.h>

#include "core/loopback_server.hpp"
#include "src/state/inner.hpp"
#include "src/temp_dir.hpp"

namespace kerbwright::report {
namespace {

// Facts keeps a pointer to the caller's Log, so those notes must outlive the returned value.
Facts plain_facts(const note::Log& notes) {
    Facts f;
    f.looking_at = "TELEMETRY";
    f.seconds = 42;
    f.width = 1280;
    f.height = 800;
    f.zoom = 1.25f;
    f.game_name = "Assetto Corsa";
    f.notes = &notes;
    return f;
}

TEST(ReportText, facts_block_reads_line_by_line) {
    note::Log notes;
    Report r;
    Facts f = plain_facts(notes);
    f.xdg_session_type = "x11";
    f.width = 1280.5f;
    // Lines are joined by newlines, with none after the last. With graphics unset, reading off and
    // no modules, the fallback words appear, and the session kind is appended to the system line.
    EXPECT_EQ(Report::about(r, f),
              "window 0.5.2 (76d0377461af)\ncore 0.5.1\nsystem linux x86_64 (x11)\n"
              "graphics not reported\nwindow size 1280.5 × 800 at ×1.25\nrunning for 42 s\n"
              "looking at TELEMETRY\nsimulator Assetto Corsa\nreading no\nmodules on: none");
    r.graphics = "Mesa Intel UHD 620";
    f.reading = true;
    f.modules_on = {"logbook", "callout"};
    const std::string about = Report::about(r, f);
    EXPECT_NE(about.find("\ngraphics Mesa Intel UHD 620\n"), std::string::npos);
    EXPECT_NE(about.find("\nreading yes\n"), std::string::npos);
    // Modules are joined with a comma and a space and stay the final line.
    EXPECT_TRUE(about.ends_with("\nmodules on: logbook, callout"));
}

TEST(ReportText, session_kind_prefers_the_session_type_then_wayland) {
    const struct {
        std::optional<std::string> type, wayland;
        std::string kind;
    } cases[] = {
        {"wayland", std::nullopt, " (wayland)"},
        {std::nullopt, "", " (wayland)"},
        {"", "wayland-0", " (wayland)"},
        {std::nullopt, std::nullopt, ""},
        {std::string("\xff"), std::nullopt, ""},
        {"x11", "wayland-0", " (x11)"},
    };
    // A non-empty session type wins even when a wayland display is set. An empty or absent type
    // falls through to wayland_display, which counts even when it is empty. With neither there is
    // no suffix.
    for (const auto& c : cases) {
        Facts f;
        f.xdg_session_type = c.type;
        f.wayland_display = c.wayland;
        EXPECT_EQ(session_kind(f), c.kind);
    }
}

TEST(ReportText, running_time_changes_unit_at_its_bounds) {
    const std::pair<std::uint64_t, std::string> cases[] = {
        {0, "0 s"}, {90, "90 s"}, {91, "1 min"}, {5400, "90 min"}, {5401, "1 h 30 min"},
        {7322, "2 h 2 min"}};
    // The text is seconds up to 90 s, then whole minutes (truncated) up to 90, then hours and
    // minutes. So 91 s is 1 min, 5401 s is 1 h 30 min, and 7322 s is 2 h plus 122 s, shown as 2
    // min.
    for (const auto& [t, text] : cases) EXPECT_EQ(running_for(t), text) << t;
}

TEST(ReportText, the_simulator_is_named_by_its_short_name) {
    // Only the competizione short name maps to its own label; every other name, known or not, gets
    // the same label as the plain short name.
    EXPECT_EQ(simulator_name("assetto_corsa_competizione"), "Competizione");
    EXPECT_EQ(simulator_name("assetto_corsa"), "Assetto Corsa");
    EXPECT_EQ(simulator_name("no_such_game"), "Assetto Corsa");
    EXPECT_EQ(simulator_name("assetto_corsa_evo"), "Assetto Corsa");  // planned
}

TEST(ReportText, reading_means_the_live_state_holds_a_sample) {
    state::State live;
    EXPECT_FALSE(reading_in(live));
    // Emplacing an empty sample is enough, because reading_in looks only at whether a sample is
    // held.
    live.inner().reading.emplace();
    EXPECT_TRUE(reading_in(live));
}

TEST(ReportText, bare_report_is_facts_and_trimmed_text) {
    note::Log notes;
    Report r;
    r.text = "  it froze \n";
    const Facts f = plain_facts(notes);
    // Surrounding spaces and newlines are stripped from the text, and whitespace-only text still
    // leaves the blank-line separator after the facts.
    EXPECT_EQ(Report::whole(r, f), Report::about(r, f) + "\n\nit froze");
    r.text = " \n";
    EXPECT_EQ(Report::whole(r, f), Report::about(r, f) + "\n\n");
}

TEST(ReportText, whole_report_puts_every_part_in_its_place) {
    note::Log notes;
    notes.write(false, "Loaded 3 laps", true);
    notes.write(true, "The records could not be written", true);
    Report r;
    r.text = "the map is blank";
    r.crash = "at src/x.cpp:1:2";
    r.game_log = GameLog{"log.txt", "line one\n"};
    const Facts f = plain_facts(notes);
    // The crash section comes first, then the last note written with true as its first argument.
    // Then come the facts and the text, and every note, with error lines marked by an exclamation
    // mark and others by two spaces. Last is the game log under its file name, kept verbatim.
    EXPECT_EQ(Report::whole(r, f),
              "--- it stopped last time\nat src/x.cpp:1:2\n\n"
              "the last thing that failed: The records could not be written\n" +
                  Report::about(r, f) +
                  "\n\nthe map is blank"
                  "\n\n--- what the program noticed\n  Loaded 3 laps\n! The records could not be written"
                  "\n\n--- the game's own log (log.txt)\nline one\n");
}

TEST(ReportText, picture_goes_after_a_blank_line_in_padded_base64) {
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G'};
    // Four bytes make one full group of three plus one lone byte, so eight characters ending in
    // two padding signs. Without a picture the body is returned unchanged.
    EXPECT_EQ(body_of("text", &png), "text\n\n--- picture (png, base64)\niVBORw==");
    EXPECT_EQ(body_of("text", nullptr), "text");
    EXPECT_EQ(base64({'M', 'a', 'n'}), "TWFu");
    // Two bytes give three characters and one padding sign, and no bytes give an empty string.
    EXPECT_EQ(base64({'M', 'a'}), "TWE=");
    EXPECT_EQ(base64({}), "");
}

// One scripted server reply, paired with the sentence and sent flag that post should produce for
// it.
struct Scripted {
    kw_test::HttpReply reply;
    std::string sentence;
    bool sent;
};

TEST(ReportPost, every_answer_has_its_sentence) {
    const std::string thanks = std::string("Sent. Thank you — there is no reply address, so if it "
                                           "needs a conversation, the issues on ") +
                               std::string(ISSUES_ADDRESS) + " are where to have one.";
    const Scripted cases[] = {
        {{200, "ok"}, thanks, true},
        {{204, ""}, thanks, true},
        {{413, ""}, "that report is too long. COPY IT INSTEAD still works.", false},
        {{429, ""}, "too many reports just now — try again in a few minutes. COPY IT INSTEAD still works.", false},
        {{500, ""}, "the site answered 500. COPY IT INSTEAD still works.", false},
        {{404, ""}, "the site answered 404. COPY IT INSTEAD still works.", false},
    };
    // Both 200 and 204 count as sent. 413 and 429 have their own wording, other statuses are named
    // by number, and each failure ends with the copy hint. Each case also checks that exactly one
    // POST reached /report with the body unchanged and the program's User-Agent.
    for (const auto& c : cases) {
        kw_test::LoopbackServer server([&](const kw_test::HttpRequest&) { return c.reply; });
        const Answer a = post("what went wrong", nullptr, {server.url(""), std::chrono::seconds(5)});
        EXPECT_EQ(a.sentence, c.sentence) << c.reply.status;
        EXPECT_EQ(a.sent, c.sent);
        auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].target, "/report");
        EXPECT_EQ(requests[0].body, "what went wrong");
        EXPECT_EQ(requests[0].header("User-Agent"), "Kerbwright/0.5.2");
    }
}

TEST(ReportPost, no_answer_says_the_site_could_not_be_reached) {
    kw_test::HttpReply slow{200, "late"};
    slow.delay = std::chrono::milliseconds(2000);
    kw_test::HttpReply cut;
    cut.hang_up = true;
    // A reply delayed past the 300 ms timeout and a dropped connection both fail as unreachable.
    // The find check makes sure an error text that already ends in a full stop does not get a
    // second one.
    for (const auto& reply : {slow, cut}) {
        kw_test::LoopbackServer server([&](const kw_test::HttpRequest&) { return reply; });
        const Answer a = post("x", nullptr, {server.url(""), std::chrono::milliseconds(300)});
        EXPECT_FALSE(a.sent);
        EXPECT_TRUE(a.sentence.starts_with("could not reach 127.0.0.1: ")) << a.sentence;
        EXPECT_TRUE(a.sentence.ends_with(". COPY IT INSTEAD still works.")) << a.sentence;
        EXPECT_EQ(a.sentence.find(".. COPY"), std::string::npos);
    }
    // A closed port gives the same unreachable sentence through a refused connection.
    const Answer refused = post("x", nullptr,
                                {"http://127.0.0.1:" + std::to_string(kw_test::LoopbackServer::closed_port())});
    EXPECT_TRUE(refused.sentence.starts_with("could not reach 127.0.0.1: ")) << refused.sentence;
}

TEST(ReportPost, a_picture_travels_in_the_body) {
    kw_test::LoopbackServer server([](const kw_test::HttpRequest&) { return kw_test::HttpReply{200, ""}; });
    const std::vector<std::uint8_t> png = {1, 2, 3, 4};
    Slot slot;
    // send has filled the slot by the time it returns here; take hands the answer over once and is
    // empty after that.
    send("text", png, {server.url("")}, slot);
    auto answer = slot.take();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->sent);
    EXPECT_FALSE(slot.take());
    EXPECT_EQ(server.requests().at(0).body, body_of("text", &png));
}

TEST(ReportPost, the_crash_sender_posts_through_the_report_request) {
    kwtest::TempDir dir;
    Report report;
    const std::pair<int, bool> cases[] = {{500, true}, {200, false}};
    // A 500 leaves the crash file on disk and records a note, while a 200 deletes the file.
    for (const auto& [status, stays] : cases) {
        kwtest::write_text(crashed::file(dir.path()), "at src/x.cpp:1:2\n");
        kw_test::LoopbackServer server([&](const kw_test::HttpRequest&) { return kw_test::HttpReply{status, ""}; });
        // Stderr is captured so the sender's output stays out of the test log.
        testing::internal::CaptureStderr();
        crashed::send_crash("at src/x.cpp:1:2", crash_post({server.url(""), std::chrono::seconds(5)}), dir.path());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(server.requests().at(0).body, crashed::automatic_body("at src/x.cpp:1:2"));
        EXPECT_EQ(std::filesystem::exists(crashed::file(dir.path())), stays);
        if (stays)
            EXPECT_EQ(note::everything().back(),
                      "! The last crash was not sent: the site answered 500. COPY IT INSTEAD still works.");
        // A crash that did not go is offered by hand; one that went is not.
        poll(report, dir.path());
        // report carries over from the 500 round, so poll must also clear the crash once the file
        // is gone.
        EXPECT_EQ(report.crash.has_value(), stays);
    }
    crashed::reset_automatic();
}

}  // namespace
}  // namespace kerbwright::report
