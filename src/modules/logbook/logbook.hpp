#pragma once
// The logbook: a note per kept session, kept in logbook.json, and how a session's best lap moved
// against the evening before it in the same car on the same track. Window thread only, but the
// write counter may be read anywhere.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/result.hpp"

namespace kerbwright::logbook {

// The module "logbook" is switched on; set by the shell from the enabled modules.
inline bool ON = false;
// Raised at the start of every save; readers compare it with the value they read the notes at.
inline std::atomic<std::uint64_t> WRITTEN{0};

struct Notes {
    std::map<std::string, std::string> against;  // session key → note

    bool operator==(const Notes&) const = default;

    // {"against": {...}}, or an array whose first element is that map; unknown keys skipped.
    static ac_core::Result<Notes> parse(std::string_view text);
    // Pretty, two spaces a level, no final line break.
    std::string to_text() const;
    // Raises WRITTEN, then writes beside the file under the extension "writing" and moves it
    // over. Unlike the file's other writers this tells the caller what went wrong, so an edit
    // that could not be kept is not silently replaced by what the disk still holds.
    static ac_core::Status save(const Notes& notes, const std::filesystem::path& file);
};

// logbook.json in the program's directory.
std::filesystem::path file(const std::filesystem::path& program_dir);

// The file's notes; empty when it is missing, unreadable or not valid.
Notes load(const std::filesystem::path& file);

// This thread's copy of the notes, read again only when WRITTEN has moved (or another file is
// asked for) since it was read.
const Notes& kept(const std::filesystem::path& file);

// A session's key: its folder's name, else its start text.
std::string key_of(const std::filesystem::path& folder, std::string_view started);

// Equal in length with ASCII letters compared without case; other bytes exactly.
bool same_name(std::string_view a, std::string_view b);

// One kept session as the logbook reads it, newest first in the lists it is given.
struct Session {
    std::string key;
    std::string started;
    std::string car;
    std::string track;
    std::uint64_t laps = 0;
    std::int32_t best_ms = 0;
};

// The sessions in this car on this track (all of them for an empty car), in list order.
std::vector<const Session*> in_the_car(std::span<const Session> sessions, std::string_view car, std::string_view track);

// How far the row's best lap moved from the previous (older) session in the same car and track,
// in seconds; none when either has no best lap, there is none, or it moved less than 0.001 s.
std::optional<float> moved(std::span<const Session> sessions, std::size_t row);
// "+0.001" or "-1.000".
std::string moved_text(float seconds);

// The best laps of this car's sessions in seconds, oldest first, those without one left out.
std::vector<float> trend_points(std::span<const Session> sessions, std::string_view car, std::string_view track);
// "{n} evenings · quickest m:ss.mmm · x.xxx s between the best and the worst of them".
std::string trend_summary(std::span<const float> points);

}  // namespace kerbwright::logbook
