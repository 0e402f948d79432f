#pragma once
// The problem report: what the user wrote plus a fixed set of facts, built into one text that is
// shown in full before it is sent or copied, and the one web request that sends it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.hpp"
#include "src/crashed.hpp"
#include "src/note.hpp"

namespace kerbwright::state {
class State;
}

namespace kerbwright::report {

inline constexpr std::size_t LONGEST_TEXT = 4000;
// The maker's web service and its public issue tracker.
inline constexpr std::string_view WEB_BASE = KW_WEB_BASE;
#ifdef KW_ISSUES_URL
inline constexpr std::string_view ISSUES_ADDRESS = KW_ISSUES_URL;
#else
inline constexpr std::string_view ISSUES_ADDRESS = KW_WEB_BASE "/issues";
#endif

struct Answer {
    std::string sentence;
    bool sent = false;
};

struct Picture {
    std::vector<std::uint8_t> png;
    int width = 0;
    int height = 0;
};

struct GameLog {
    std::string name;
    std::string text;
};

// The facts the frame gathers for the report each frame.
struct Facts {
    std::string looking_at = "the launcher";
    std::uint64_t seconds = 0;  // since the application object was made
    float width = 0, height = 0;  // content area, points
    float zoom = 1;               // pixels per point
    std::string game_name;        // the game's short name
    bool reading = false;         // the live state holds a session's facts (looked at under its lock)
    std::vector<std::string> modules_on;  // switched-on module ids, in catalogue order
    // The session type variables as the environment gives them; nullopt when unset.
    std::optional<std::string> xdg_session_type;
    std::optional<std::string> wayland_display;
    // The notes log the report quotes; the program's own unless a test gives another.
    const note::Log* notes = &note::LINES;

    // The two session variables from the process environment.
    void read_session_env();
};

// The report being composed; owned by the window thread.
struct Report {
    std::string text;
    std::optional<Answer> answer;
    std::optional<Picture> picture;
    std::optional<GameLog> game_log;
    std::optional<std::string> graphics;
    std::optional<std::string> crash;
    bool open = false;
    bool sending = false;
    bool wants_picture = false;
    // Candidate game-log folders; found on first need when not set.
    std::optional<std::vector<std::filesystem::path>> log_folders;
    // The automatic crash send's outcome already applied.
    int seen_automatic = 0;

    // The facts block: ten lines, no final line break.
    static std::string about(const Report& report, const Facts& facts);
    // The whole text that is sent or copied (without the picture).
    static std::string whole(const Report& report, const Facts& facts);
};

// The crash the report starts with: the waiting crash, unless an automatic send of it is under
// way (then the outcome of that send decides, see `poll`).
std::optional<std::string> starting_crash(const std::filesystem::path& dir = ac_core::config::app_dir());
// Applies the automatic crash send's outcome to the report once: a sent crash is dropped, a crash
// that could not be sent is offered again. Cheap; the frame calls it every frame.
void poll(Report& report, const std::filesystem::path& dir = ac_core::config::app_dir());

// Whether the live state holds a session's facts (Facts::reading); its lock is held for the look
// only.
bool reading_in(state::State& live);

// The short name the facts give for a game identifier; Assetto Corsa's for an unknown or planned
// game.
std::string simulator_name(std::string_view game_id);

// "running for" text of a number of seconds.
std::string running_for(std::uint64_t seconds);
// The system line's session kind, " (x11)", " (wayland)" or empty.
std::string session_kind(const Facts& facts);
// Standard padded Base64.
std::string base64(const std::vector<std::uint8_t>& bytes);
// The request body: the text, and the picture when there is one.
std::string body_of(std::string_view text, const std::vector<std::uint8_t>* picture);

struct PostOptions {
    std::string base{WEB_BASE};
    std::chrono::milliseconds timeout{20'000};
};

// Sends one report; blocks for as long as the request takes (at most the time-out).
Answer post(std::string_view text, const std::vector<std::uint8_t>* picture = nullptr,
            const PostOptions& options = {});
// `post` as the crash sender wants it.
crashed::Post crash_post(PostOptions options = {});

// The slot through which the "report" thread hands its answer to the window.
class Slot {
public:
    void put(Answer answer);
    std::optional<Answer> take();

private:
    std::mutex mutex_;
    std::optional<Answer> answer_;
};
extern Slot ANSWER;

// Body of the "report" thread.
void send(const std::string& text, const std::optional<std::vector<std::uint8_t>>& picture,
          const PostOptions& options, Slot& slot = ANSWER);

}  // namespace kerbwright::report
