/*
 * Tests the crash reporter. watch(dir) arms it, after which on_purpose, crash, exceptions nobody
 * catches and fatal signals write a report to file(dir). The report holds a header, the stop
 * location, the message, a trimmed stack trace and the notes collected by note::write. Tests that
 * end a process run the body in a forked child through in_child, and the parent reads the file
 * afterwards. cut_trace, compose and waiting are checked directly. The Sending tests cover the
 * stored send choice and send_if_allowed/send_crash, which post a waiting report and set the
 * process-wide automatic() state that each test changing it resets.
 */
#include "src/crashed.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <thread>
#include <sstream>

#include <fmt/format.h>

#include "src/note.hpp"
#include "temp_dir.hpp"

namespace kerbwright::crashed {
namespace {

using kwtest::read_text;
using kwtest::TempDir;
using kwtest::write_text;

// Splits the text at newlines. A final newline adds no empty line, while blank lines in between
// are kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Runs `body` in a forked child and returns its wait status; the child ends with status 0
// when `body` returns. The body runs on a plain thread of its own, outside the test framework's
// catching, so that what escapes it reaches the runtime as in the program's own main thread.
int in_child(const std::function<void()>& body) {
    // Flushing before fork keeps output buffered in the parent from being written a second time by
    // the child.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        std::thread(body).join();
        // _exit skips the atexit handlers and static destructors inherited from the test process,
        // so the status shows only the child's own outcome.
        _exit(0);
    }
    int status = 0;
    // waitpid blocks until the child ends, so the report file is complete by the time the parent
    // reads it.
    waitpid(pid, &status, 0);
    return status;
}

TEST(Crashed, crash_on_purpose_writes_the_file_and_ends_the_process_as_a_crash) {
    TempDir home;
    const auto dir = home / ".config/kerbwright";
    const int status = in_child([&] {
        // watch comes first so that the note and the crash after it are captured.
        watch(dir);
        note::write(false, "Something the program noticed");
        on_purpose();
    });
    // on_purpose ends the child through SIGABRT, like a real crash, rather than by a normal exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    const auto text = read_text(file(dir));
    const auto lines = lines_of(text);
    // Three header lines, a blank, the location, the message, a blank, the trace heading and at
    // least three frames make 12 lines.
    ASSERT_GE(lines.size(), 12u) << text;
    EXPECT_EQ(lines[0], "window 0.5.2");
    EXPECT_EQ(lines[1], "core 0.5.1");
    EXPECT_EQ(lines[2], "system linux x86_64");
    EXPECT_EQ(lines[3], "");
    EXPECT_TRUE(lines[4].starts_with("it stopped at src/crashed.cpp:")) << lines[4];
    EXPECT_EQ(lines[5], "it said: --crash-on-purpose: this is what a real one looks like");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "--- how it got there");
    // The trace starts at the deepest of the crash's own frames, so one_deep comes first and its
    // callers follow it.
    EXPECT_TRUE(lines[8].starts_with("kerbwright::crashed::one_deep()")) << text;
    EXPECT_TRUE(lines[9].starts_with("kerbwright::crashed::two_deep()")) << text;
    EXPECT_TRUE(lines[10].starts_with("kerbwright::crashed::three_deep()")) << text;
    // None of the reporter's own frames may remain in any line.
    for (const auto& line : lines) EXPECT_FALSE(names_machinery(line)) << line;
    // Notes come last in the order written. A note written with false keeps its two-space prefix.
    EXPECT_TRUE(text.ends_with("\n--- what the program noticed\n  Something the program noticed"))
        << text;
    // Copies the report to the test output.
    std::fputs(text.c_str(), stdout);
}

TEST(Crashed, an_exception_escaping_a_thread_ends_that_thread_only) {
    TempDir dir;
    const int status = in_child([&] {
        watch(dir.path());
        // The thread body throws and that thread ends, but join still returns normally.
        spawn("worker", [] { throw std::runtime_error("the worker gave up"); }).join();
        _exit(7);  // the process carried on after the thread ended
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    const auto lines = lines_of(read_text(file(dir.path())));
    ASSERT_GE(lines.size(), 6u);
    // For an exception, the location names the exception type and the thread's name.
    EXPECT_EQ(lines[4], "it stopped at std::runtime_error not caught in the thread \"worker\"");
    EXPECT_EQ(lines[5], "it said: the worker gave up");
}

TEST(Crashed, a_failed_check_in_a_thread_names_its_place_and_ends_the_thread) {
    TempDir dir;
    const int status = in_child([&] {
        watch(dir.path());
        spawn("checker", [&] {
            // The message has two lines, and only the first one gets the "it said: " prefix.
            crash("a check failed\nover two lines");
        }).join();
        _exit(7);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    const auto text = read_text(file(dir.path()));
    const auto lines = lines_of(text);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_TRUE(lines[4].starts_with("it stopped at ")) << lines[4];
    // The location is the place crash was called from, which is here in this test file.
    EXPECT_NE(lines[4].find("crashed_test.cpp:"), std::string::npos) << lines[4];
    EXPECT_EQ(lines[5], "it said: a check failed");
    EXPECT_EQ(lines[6], "over two lines");
    EXPECT_NE(text.find("crashed_test.cpp"), std::string::npos);
}

struct SignalCase {
    int signal;
    std::string location;
};

TEST(Crashed, fatal_signals_write_the_file_then_take_their_course) {
    // Each location text gives the signal number and its short name: 11 for SEGV and 8 for FPE.
    const SignalCase cases[] = {{SIGSEGV, "signal 11 (SEGV)"}, {SIGFPE, "signal 8 (FPE)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        TempDir dir;
        const int status = in_child([&] {
            watch(dir.path());
            raise(c.signal);
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        // After the report is written the signal still ends the child, and with the same signal.
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const auto lines = lines_of(read_text(file(dir.path())));
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[4], "it stopped at " + c.location);
    }
}

// noinline keeps throw_from_here as a frame of its own, so its name can appear in the trace.
[[gnu::noinline]] void throw_from_here() { throw std::logic_error("nobody catches this"); }

TEST(Crashed, an_uncaught_exception_of_the_main_thread_keeps_the_place_it_was_thrown) {
    TempDir dir;
    const int status = in_child([&] {
        watch(dir.path());
        throw_from_here();
    });
    // An exception that nobody catches ends the child with SIGABRT.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const auto text = read_text(file(dir.path()));
    EXPECT_NE(text.find("it said: nobody catches this\n"), std::string::npos) << text;
    // The trace is taken where the exception was thrown, so throw_from_here appears in it.
    EXPECT_NE(text.find("throw_from_here"), std::string::npos) << text;
}

TEST(Crashed, the_trace_starts_after_the_last_machinery_line_and_keeps_24) {
    // The first three lines are the reporter's own frames and __cxa_throw. Everything up to and
    // including the last of them is cut.
    std::string rendered = "kerbwright::crashed::trace_now() at src/crashed_trace.cpp:1\n"
                           "kerbwright::crashed::write_down(x) at src/crashed.cpp:2\n"
                           "__cxa_throw\n";
    // Thirty frames follow, each with trailing spaces and a carriage return that cut_trace trims
    // away.
    for (int i = 1; i <= 30; ++i) rendered += fmt::format("frame{} at a.cpp:{}  \r\n", i, i);
    const auto kept = lines_of(cut_trace(rendered));
    // Only the first 24 frames after the cut are kept.
    ASSERT_EQ(kept.size(), 24u);
    EXPECT_EQ(kept.front(), "frame1 at a.cpp:1");
    EXPECT_EQ(kept.back(), "frame24 at a.cpp:24");

    // No line here is machinery: abort_lap is not taken for abort. The trailing newline is
    // dropped.
    EXPECT_EQ(cut_trace("main at m.cpp:3\nabort_lap at l.cpp:9\n"), "main at m.cpp:3\nabort_lap at l.cpp:9");
    // abort is the last line and counts as machinery, so nothing remains.
    EXPECT_EQ(cut_trace("a\nabort\n"), "");
}

TEST(Crashed, sections_are_left_out_when_empty) {
    // The message, trace and notes are all empty. The message reads "no message", and the trace
    // and notes sections are left out.
    Report r{"a.cpp:1:2", "", "", {}};
    EXPECT_EQ(compose(r), "window 0.5.2\ncore 0.5.1\nsystem linux x86_64\n\nit stopped at a.cpp:1:2\n"
                          "it said: no message\n");
    r.trace = "f at a.cpp:1\ng";
    r.notes = {"  one", "! two"};
    // Each section follows a blank line and its heading. The last note ends the text without a
    // newline.
    EXPECT_TRUE(compose(r).ends_with("it said: no message\n\n--- how it got there\nf at a.cpp:1\ng\n"
                                     "\n--- what the program noticed\n  one\n! two"));
}

TEST(Crashed, waiting_text_is_trimmed_utf8_and_never_blank) {
    TempDir dir;
    // With no file yet, the result is nullopt.
    EXPECT_EQ(waiting(dir.path()), std::nullopt);
    const struct {
        std::string content;
        std::optional<std::string> waiting;
    } cases[] = {
        {"\n  it stopped\n\n", "it stopped"},
        {" \n\t\n", std::nullopt},
        {"bad \xFF byte", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        write_text(file(dir.path()), c.content);
        EXPECT_EQ(waiting(dir.path()), c.waiting) << c.content;
        // Reading the waiting text never removes the file.
        EXPECT_TRUE(std::filesystem::exists(file(dir.path())));
    }
}

TEST(Sending, the_stored_choice_reads_only_the_three_names) {
    TempDir dir;
    // With no stored file, the choice is NotAsked.
    EXPECT_EQ(Sending::load(dir.path()), Sending::NotAsked);
    const struct {
        std::string content;
        Sending::Value value;
    } cases[] = {
        {"\n\"Always\"\n\n", Sending::Always}, {"\"Never\"", Sending::Never},
        {"\"NotAsked\"", Sending::NotAsked},   {"\"always\"", Sending::NotAsked},
        {"{}", Sending::NotAsked},             {"", Sending::NotAsked},
        {"\"Always\" x", Sending::NotAsked},
    };
    for (const auto& c : cases) {
        write_text(Sending::file(dir.path()), c.content);
        EXPECT_EQ(Sending::load(dir.path()), c.value) << c.content;
    }
}

TEST(Sending, save_writes_the_bare_name_and_leaves_no_temporary_file) {
    TempDir dir;
    // The folders a/b do not exist yet, and save creates them.
    const auto program = dir / "a/b/kerbwright";
    Sending::save(Sending::Always, program);
    EXPECT_EQ(read_text(Sending::file(program)), "\"Always\"");
    Sending::save(Sending::Never, program);
    EXPECT_EQ(read_text(Sending::file(program)), "\"Never\"");
    EXPECT_EQ(Sending::load(program), Sending::Never);
    // No temporary file is left next to the stored choice.
    EXPECT_FALSE(std::filesystem::exists(program / "crash-reports.writing"));

    write_text(dir / "blocked", "a file where the folder should be");
    // A file standing where the folder should be makes save fail without throwing.
    Sending::save(Sending::Always, dir / "blocked");  // silent
}

struct Sent {
    std::promise<std::string> body;
    Posted answer;
};

TEST(Sending, a_waiting_crash_is_sent_only_when_always_allowed) {
    TempDir dir;
    std::atomic<int> posts{0};
    auto never_called = [&](const std::string&) {
        ++posts;
        return Posted{true, ""};
    };
    write_text(file(dir.path()), "it stopped\n");
    // No choice is stored yet, so nothing is sent and the call returns false.
    EXPECT_FALSE(send_if_allowed(never_called, dir.path()));  // not asked
    Sending::save(Sending::Never, dir.path());
    EXPECT_FALSE(send_if_allowed(never_called, dir.path()));
    // A refused send leaves the report in place.
    EXPECT_TRUE(std::filesystem::exists(file(dir.path())));

    Sending::save(Sending::Always, dir.path());
    write_text(file(dir.path()), "\n \n");
    // The choice is Always but only whitespace is waiting, so there is nothing to send.
    EXPECT_FALSE(send_if_allowed(never_called, dir.path()));
    EXPECT_TRUE(std::filesystem::exists(file(dir.path())));
    // None of the refused or empty cases reached the post callback.
    EXPECT_EQ(posts, 0);

    write_text(file(dir.path()), "it stopped\n");
    std::promise<std::string> body;
    auto sent = body.get_future();
    // The post runs asynchronously, so the test takes the body from the future and then spins
    // until automatic() leaves Sending.
    ASSERT_TRUE(send_if_allowed(
        [&](const std::string& b) {
            body.set_value(b);
            return Posted{false, "the service did not answer"};
        },
        dir.path()));
    // The body is two heading lines followed by the waiting text with its trailing newline
    // trimmed.
    EXPECT_EQ(sent.get(), "--- sent by the program, after a crash\n--- it stopped last time\nit stopped");
    while (automatic() == Automatic::Sending) std::this_thread::yield();
    // Not accepted: the crash stays to be reported by hand.
    EXPECT_EQ(automatic(), Automatic::NotSent);
    EXPECT_TRUE(std::filesystem::exists(file(dir.path())));
    // automatic() is process-wide state. Resetting it keeps later tests from seeing this outcome.
    reset_automatic();
}

TEST(Sending, a_crash_file_goes_only_once_the_service_took_it) {
    TempDir dir;
    const struct {
        bool accepted;
        std::string on_disk_meanwhile;
        bool stays;
    } cases[] = {
        {true, "it stopped", false},
        {false, "it stopped", true},
        {true, "a newer crash", true},
    };
    for (const auto& c : cases) {
        write_text(file(dir.path()), "it stopped\n");
        // Output that send_crash writes to stderr is captured and thrown away.
        testing::internal::CaptureStderr();
        send_crash("it stopped", [&](const std::string&) {
            // The callback rewrites the file while the post is in progress, as a newer crash
            // would.
            write_text(file(dir.path()), c.on_disk_meanwhile);
            return Posted{c.accepted, "no"};
        }, dir.path());
        testing::internal::GetCapturedStderr();
        // The file is removed only when the service accepted it and the file still holds exactly
        // the text that was sent. A newer crash stays.
        EXPECT_EQ(std::filesystem::exists(file(dir.path())), c.stays) << c.on_disk_meanwhile;
        // automatic() records Sent only when the service accepted.
        EXPECT_EQ(automatic(), c.accepted ? Automatic::Sent : Automatic::NotSent);
    }
    reset_automatic();
}

TEST(Sending, the_crash_sender_notes_its_outcome) {
    const struct {
        Posted answer;
        std::string last_note;
    } cases[] = {
        {{true, "sent"}, "  The last crash was sent"},
        {{false, "no network"}, "! The last crash was not sent: no network"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        send_crash("text", [&](const std::string&) { return c.answer; }, dir.path());
        testing::internal::GetCapturedStderr();
        auto notes = note::everything();
        ASSERT_GE(notes.size(), 2u);
        // send_crash first notes that it is sending and then notes the result: a two-space prefix
        // when sent, or "! " and the reason when not.
        EXPECT_EQ(notes[notes.size() - 2], "  Sending the last crash, as allowed on the first run");
        EXPECT_EQ(notes.back(), c.last_note);
    }
    reset_automatic();
}

}  // namespace
}  // namespace kerbwright::crashed
