#pragma once
// Crash capture: every crash writes "last-crash.txt" in the program's directory before it takes
// its usual course, and the stored choice of whether crashes are sent on their own.
//
// A crash is a failed internal check (`crash`), an exception nobody caught, std::terminate or a
// fatal signal. An exception escaping a thread body run through `guard` (or `spawn`) is written
// down and ends that thread only; anything that reaches the runtime ends the process.
#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/config.hpp"

namespace kerbwright::crashed {

inline constexpr std::string_view FILE_NAME = "last-crash.txt";
inline constexpr std::string_view ON_PURPOSE_MESSAGE =
    "--crash-on-purpose: this is what a real one looks like";
inline constexpr std::size_t TRACE_LINES = 24;

// What one crash file says.
struct Report {
    std::string location;  // "file:line:column"
    std::string message;   // "no message" when the crash carried none
    std::string trace;     // already cut, may be empty
    std::vector<std::string> notes;
};

// The whole text of the crash file for a report.
std::string compose(const Report& report);

// Whether a rendered trace line is one of the crash machinery's own frames.
bool names_machinery(std::string_view line);
// Steps from a rendered trace (innermost first) to the kept one: starts after the last machinery
// line, keeps at most 24 lines, trailing white space removed.
std::string cut_trace(std::string_view rendered);
// The calling thread's stack now, one line per frame, innermost first.
std::string trace_now();
void prepare_trace();

std::filesystem::path file(const std::filesystem::path& dir = ac_core::config::app_dir());
// The waiting crash text (trimmed), or nothing when the file is missing, unreadable, not UTF-8
// or blank. Never deletes the file.
std::optional<std::string> waiting(const std::filesystem::path& dir = ac_core::config::app_dir());

// Installs the handlers, chained in front of the previous ones; `dir` is the program's directory.
void watch(const std::filesystem::path& dir = ac_core::config::app_dir());
// Writes the crash file for a crash in the calling thread, trace taken now. Does nothing before
// `watch`; never reports a failure.
void write_down(std::string_view location, std::string_view message);
// Writes a crash file into `dir` directly (tests, and `write_down` itself).
void write_file(const std::filesystem::path& dir, const Report& report);

// A failed internal check. Thrown by `crash` once the crash file is written.
class Crash : public std::exception {
public:
    Crash(std::string location, std::string message)
        : location_(std::move(location)), message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& location() const { return location_; }

private:
    std::string location_, message_;
};

std::string location_of(const std::source_location& where);

// Fails an internal check: writes the crash file and ends the calling thread (the process when it
// is the main thread).
[[noreturn]] void crash(std::string message,
                        std::source_location where = std::source_location::current());

// Crashes on request, three calls deep, so the crash file shows what a real one looks like.
[[noreturn]] void on_purpose();
[[noreturn]] void three_deep();
[[noreturn]] void two_deep();
[[noreturn]] void one_deep();

// Runs a thread body; what escapes it is written to the crash file and printed, and the thread
// then ends normally.
void guard(std::string_view name, const std::function<void()>& body) noexcept;
// A thread with the given name (at most 15 bytes reach the system) running `body` under `guard`.
std::thread spawn(std::string name, std::function<void()> body);

// The crash-sending choice, kept in "crash-reports.json".
struct Sending {
    enum Value { NotAsked, Always, Never };
    static std::filesystem::path file(const std::filesystem::path& dir = ac_core::config::app_dir());
    // NotAsked for a missing, unreadable or unexpected file.
    static Value load(const std::filesystem::path& dir = ac_core::config::app_dir());
    // Stores Always or Never beside the target as "crash-reports.writing", then renames it over.
    // Failures are silent.
    static void save(Value choice, const std::filesystem::path& dir = ac_core::config::app_dir());
};

// What the problem-report sender answers: whether it went, and a sentence.
struct Posted {
    bool sent = false;
    std::string sentence;
};
using Post = std::function<Posted(const std::string& body)>;

// The body of an automatic crash report.
std::string automatic_body(std::string_view crash_text);

// How this run's automatic send of the waiting crash stands.
enum class Automatic { Idle, Sending, Sent, NotSent };
Automatic automatic();
// Back to Idle (tests).
void reset_automatic();

// The "crash-report" thread's work: notes, the post, the outcome note. The crash file in `dir`
// is deleted only once the service accepted the report (and only while it still holds that
// text); a failed send leaves it to be reported by hand.
void send_crash(const std::string& crash_text, const Post& post,
                const std::filesystem::path& dir = ac_core::config::app_dir());
// At start-up: with the choice Always and a crash waiting, sends the text from a detached thread
// named "crash-report". Returns whether a thread was started.
bool send_if_allowed(Post post, const std::filesystem::path& dir = ac_core::config::app_dir());

}  // namespace kerbwright::crashed
