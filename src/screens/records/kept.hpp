#pragma once
// EVERYTHING KEPT and PAST SESSIONS: every record on disk, every kept session, and with the
// logbook on, a note per session and how this car's best laps have gone from evening to evening.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/records.hpp"
#include "src/modules/logbook/logbook.hpp"
#include "src/screens/records/here_and_now.hpp"

namespace kerbwright::screens::records {

// Newest date first, then track name; both byte by byte; equal ones keep the map's order.
std::vector<const TrackRecord*> sorted_records(const std::map<std::string, TrackRecord>& records);
void kept(widgets::Ui& ui, const ac_core::records::RecordManager& store);

// Whether the session store is writing this session, and how many laps it has written.
struct Keeping {
    bool writing = false;
    std::uint64_t laps = 0;
};
Shown keeping_line(Keeping k);

// Where the trend chart's points lie in its plot area: oldest left, quickest at the top.
std::vector<ImVec2> trend_positions(std::span<const float> points, ImRect plot);
// A point within a float's epsilon of the quickest gets the big green dot.
bool quickest(float value, float lo);

// A note edit the disk refused: kept in the editor with the reason, instead of the file's notes.
struct Unsaved {
    logbook::Notes notes;
    std::string key;
    std::string reason;
};

// A note as typed into a row: blank removes the session's note, anything else is kept untrimmed.
void edit_note(logbook::Notes& notes, const std::string& key, const std::string& typed);
// Saves the notes after an edit of `key`; a refusal is kept, with its reason, for the editor.
void commit(const logbook::Notes& notes, const std::string& key, const std::filesystem::path& file,
            std::optional<Unsaved>& unsaved);

// The body of EVERY SESSION KEPT. `car` and `track` are the running session's (empty without one).
void every_session_kept(widgets::Ui& ui, Keeping keeping, std::span<const logbook::Session> sessions,
                        std::string_view car, std::string_view track, const std::filesystem::path& notes_file,
                        std::optional<Unsaved>& unsaved);

}  // namespace kerbwright::screens::records
