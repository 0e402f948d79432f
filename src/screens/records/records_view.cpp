/*
 * Keeps the RECORDS tab's state between frames: the open sub-view, the chosen reference and the
 * key it was chosen for, the kept sessions read once per visit, and a pending refused note save.
 * locked draws the first two views from live data, and past draws the third from copies.
 */
#include "src/screens/records/records_view.hpp"

#include "src/widgets/panel.hpp"
#include "src/widgets/tabs.hpp"

namespace kerbwright::screens::records {

RecordsView::RecordsView(const std::filesystem::path& program_dir, SessionLister list_sessions)
    : records_(program_dir), list_sessions_(std::move(list_sessions)), notes_file_(logbook::file(program_dir)) {}

void RecordsView::open_view(std::size_t i) {
    if (i >= VIEWS.size()) return;
    // Index 2 is PAST SESSIONS, and clearing the flag makes the next past call read the disk
    // again.
    if (i == 2) sessions_loaded_ = false;
    view_ = i;
}

void RecordsView::strip(widgets::Ui& ui) {
    std::size_t picked = widgets::tabs::sub_strip(ui, VIEWS, view_);
    if (picked >= VIEWS.size()) return;
    // Reselecting the already open PAST SESSIONS does not reread; only entering it does.
    if (picked != view_ && picked == 2) sessions_loaded_ = false;
    view_ = picked;
}

void RecordsView::locked(widgets::Ui& ui, const ac_core::games::reading::Reading* sample,
                         std::span<const LapData> laps, const Repeatability* repeatability,
                         const std::function<void(widgets::Ui&)>& waiting) {
    if (sample) {
        std::string key = session_key(sample->fixed);
        // The reference is chosen again only when none exists or the car, track or config key
        // changed, so it stays the same across frames and is kept after the sample goes away.
        if (!reference_ || key != reference_key_) {
            reference_ = choose_reference(records_, sample->fixed);
            reference_key_ = std::move(key);
        }
    }
    if (view_ == 1) {
        widgets::panel::framed(ui, "EVERY RECORD KEPT", [&](widgets::Ui& u) { kept(u, records_); });
        return;
    }
    if (!sample) {
        if (waiting) waiting(ui);
        return;
    }
    here_and_now(ui, *reference_, laps, session_best(laps), sample->fixed.car_model, repeatability);
}

void RecordsView::past(widgets::Ui& ui, Keeping keeping, std::string_view car, std::string_view track) {
    if (!sessions_loaded_) {
        sessions_ = list_sessions_ ? list_sessions_() : std::vector<logbook::Session>{};
        sessions_loaded_ = true;
    }
    widgets::panel::framed(ui, "EVERY SESSION KEPT", [&](widgets::Ui& u) {
        every_session_kept(u, keeping, sessions_, car, track, notes_file_, unsaved_);
    });
}

}  // namespace kerbwright::screens::records
