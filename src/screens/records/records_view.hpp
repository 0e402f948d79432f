#pragma once
// The RECORDS tab's own state and its three views, apart from the live state's lock: the screen
// locks for HERE AND NOW and EVERYTHING KEPT, and hands PAST SESSIONS copies taken in two short
// locks. The kept sessions are read from the disk once per visit of PAST SESSIONS.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/games/reading.hpp"
#include "src/screens/records/kept.hpp"
#include "src/screens/records/reference.hpp"

namespace kerbwright::screens::records {

inline const std::vector<std::string> VIEWS{"HERE AND NOW", "EVERYTHING KEPT", "PAST SESSIONS"};

// Reads every kept session from the disk, newest first.
using SessionLister = std::function<std::vector<logbook::Session>()>;

class RecordsView {
public:
    // The records come from records.json in the program's directory, read once here.
    RecordsView(const std::filesystem::path& program_dir, SessionLister list_sessions);

    std::size_t view() const { return view_; }
    void open_view(std::size_t i);
    // The sub-view strip; entering PAST SESSIONS by it reads the sessions again on its next frame.
    void strip(widgets::Ui& ui);

    // HERE AND NOW and EVERYTHING KEPT, with the live state locked; `sample` null without a
    // session. `waiting` draws the placeholder.
    void locked(widgets::Ui& ui, const ac_core::games::reading::Reading* sample, std::span<const LapData> laps,
                const Repeatability* repeatability, const std::function<void(widgets::Ui&)>& waiting);
    // PAST SESSIONS, unlocked, from copies of the live values.
    void past(widgets::Ui& ui, Keeping keeping, std::string_view car, std::string_view track);

    const std::optional<TrackRecord>& reference() const { return reference_; }
    const std::vector<logbook::Session>& sessions() const { return sessions_; }

private:
    ac_core::records::RecordManager records_;
    std::string reference_key_;
    std::optional<TrackRecord> reference_;
    std::vector<logbook::Session> sessions_;
    bool sessions_loaded_ = false;
    std::size_t view_ = 0;
    SessionLister list_sessions_;
    std::filesystem::path notes_file_;
    std::optional<Unsaved> unsaved_;
};

}  // namespace kerbwright::screens::records
