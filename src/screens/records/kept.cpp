/*
 * Draws the EVERYTHING KEPT and PAST SESSIONS bodies. kept lists stored records in the order
 * sorted_records gives. every_session_kept first shows whether this session is being written. It
 * then shows either a plain session table or, with the logbook on, a table whose rows carry
 * editable notes, followed by a trend chart for the running car. A note edit goes through
 * edit_note into an in-memory Notes, and commit saves it straight away. A refused save is parked
 * in the caller's Unsaved, so the typed text survives into the next frame instead of being
 * reloaded from the file.
 */
#include "src/screens/records/kept.hpp"

#include <algorithm>
#include <cfloat>

#include <fmt/format.h>
#include <imgui_stdlib.h>

#include "src/screens/common/grid.hpp"
#include "src/screens/records/clock.hpp"
#include "src/theme.hpp"

namespace kerbwright::screens::records {
namespace {

using widgets::Face;
using widgets::Ui;

// The two text sizes used here, 11 and 14, scaled by the UI scale.
float small() { return 11.0f * Ui::scale(); }
float body() { return 14.0f * Ui::scale(); }

void note(Ui& ui, std::string_view text) {
    widgets::wrapped(ui, text, small(), theme::weak(), Ui::body_face(), ImGui::GetContentRegionAvail().x);
}

void plain_table(Ui& ui, std::span<const logbook::Session> sessions) {
    grid::Grid g("records-sessions", 5, ImVec2(22, 7), true);
    if (!g) return;
    grid::header(ui, {"WHEN", "CAR", "TRACK", "LAPS", "BEST"});
    for (const logbook::Session& s : sessions) {
        grid::next_row();
        grid::value(ui, s.started, Palette::highlight());
        grid::value(ui, s.car, Palette::text());
        grid::value(ui, s.track, Palette::text());
        grid::value(ui, fmt::format("{}", s.laps), Palette::text());
        grid::value(ui, clock(s.best_ms), Palette::accent());
    }
}

// One row's note field; true when the note changed this frame.
bool note_field(Ui& ui, const logbook::Session& s, logbook::Notes& notes, const std::optional<Unsaved>& unsaved) {
    // Moves into the note column, the last cell of the row that logbook_table has filled so far.
    grid::next_cell();
    auto it = notes.against.find(s.key);
    // Edits a copy: the typed text reaches notes only through edit_note below, and a session
    // without a note starts empty.
    std::string text = it == notes.against.end() ? std::string() : it->second;
    // Every row's input has the same label, so pushing the session key onto the ID stack keeps
    // their states apart.
    ImGui::PushID(s.key.c_str());
    ImGui::SetNextItemWidth(300);
    bool changed = ImGui::InputTextWithHint("##note", "front ARB to 4…", &text);
    ImGui::PopID();
    // The save error is shown only under the row whose edit was refused.
    if (unsaved && unsaved->key == s.key)
        widgets::label(ui, "could not save the note: " + unsaved->reason, small(), Palette::critical(), Ui::body_face());
    if (changed) edit_note(notes, s.key, text);
    return changed;
}

// The row whose note was edited, or none.
std::optional<std::size_t> logbook_table(Ui& ui, std::span<const logbook::Session> sessions, logbook::Notes& notes,
                                         const std::optional<Unsaved>& unsaved) {
    grid::Grid g("records-logbook", 6, ImVec2(18, 7), true);
    if (!g) return std::nullopt;
    grid::header(ui, {"WHEN", "CAR", "TRACK", "BEST", "MOVED", "WHAT YOU CHANGED"});
    std::optional<std::size_t> edited;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const logbook::Session& s = sessions[i];
        grid::next_row();
        grid::text(ui, s.started, small(), Palette::text(), Face::Mono);
        grid::text(ui, s.car, small(), Palette::text());
        grid::text(ui, s.track, small(), Palette::text());
        grid::text(ui, clock(s.best_ms), small(), Palette::text(), Face::Mono);
        // When moved has no value the cell is skipped, so the note still lands in the sixth
        // column. A negative move is drawn good and a positive one critical.
        if (auto m = logbook::moved(sessions, i))
            grid::text(ui, logbook::moved_text(*m), small(), *m < 0 ? Palette::good() : Palette::critical(), Face::Mono);
        else
            grid::next_cell();
        // If more than one row changed in a frame, the last one is reported.
        if (note_field(ui, s, notes, unsaved)) edited = i;
    }
    return edited;
}

void trend(Ui& ui, std::span<const logbook::Session> sessions, std::string_view car, std::string_view track) {
    std::vector<float> points = logbook::trend_points(sessions, car, track);
    // A chart needs at least two points and a running session's car.
    if (points.size() < 2 || car.empty()) return;
    widgets::label(ui, "HOW IT IS GOING, IN THIS CAR", small(), Palette::highlight(), Ui::body_face());
    ImRect area = widgets::reserve(ImVec2(std::min(ImGui::GetContentRegionAvail().x, 520.0f), 96));
    // The plot is inset 10 px on every side of an area at most 520 wide and 96 high.
    ImRect plot(area.Min.x + 10, area.Min.y + 10, area.Max.x - 10, area.Max.y - 10);
    std::vector<ImVec2> at = trend_positions(points, plot);
    ui.paint.polyline(at, Palette::accent(), 2);
    float lo = *std::min_element(points.begin(), points.end());
    for (std::size_t i = 0; i < at.size(); ++i) {
        // A point equal to the lowest value gets the larger good-coloured dot; equal lowest values
        // all get one.
        bool q = quickest(points[i], lo);
        ui.paint.circle_filled(at[i], q ? 5.0f : 3.0f, q ? Palette::good() : Palette::accent());
    }
    widgets::label(ui, logbook::trend_summary(points), small(), theme::weak(), Ui::body_face());
}

}  // namespace

std::vector<const TrackRecord*> sorted_records(const std::map<std::string, TrackRecord>& records) {
    std::vector<const TrackRecord*> out;
    out.reserve(records.size());
    for (const auto& [k, r] : records) out.push_back(&r);
    // stable_sort keeps the map's key order among records with the same date and track name. Dates
    // compare as strings, in descending order.
    std::stable_sort(out.begin(), out.end(), [](const TrackRecord* a, const TrackRecord* b) {
        if (a->date != b->date) return a->date > b->date;
        return a->track_name < b->track_name;
    });
    return out;
}

void kept(Ui& ui, const ac_core::records::RecordManager& store) {
    // Returns before any grid is opened when there are no records.
    if (store.records().empty()) {
        widgets::wrapped(ui,
                         "nothing kept yet. A record is written when a valid lap beats what is stored for that car and "
                         "track — and never from demo data.",
                         body(), theme::weak(), Ui::body_face(), ImGui::GetContentRegionAvail().x);
        return;
    }
    grid::Grid g("records-kept", 5, ImVec2(18, 7), true);
    if (!g) return;
    grid::header(ui, {"CAR", "TRACK", "TIME", "WHEN", "WHERE FROM"});
    for (const TrackRecord* r : sorted_records(store.records())) {
        grid::next_row();
        grid::value(ui, r->car_id, Palette::highlight());
        grid::value(ui, track_text(r->track_name, r->track_config), Palette::text());
        grid::value(ui, clock(r->time_ms), theme::strong());
        grid::value(ui, r->date, Palette::text());
        grid::text(ui, r->source, small(), theme::weak());
    }
}

void edit_note(logbook::Notes& notes, const std::string& key, const std::string& typed) {
    // Casting to unsigned char keeps isspace defined for bytes above 127. An empty string also
    // counts as blank, so clearing a field removes its note rather than storing an empty one.
    bool blank = std::all_of(typed.begin(), typed.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank)
        notes.against.erase(key);
    else
        notes.against[key] = typed;
}

void commit(const logbook::Notes& notes, const std::string& key, const std::filesystem::path& file,
            std::optional<Unsaved>& unsaved) {
    // On success any earlier refusal is cleared. On failure the whole notes set is copied along
    // with the key and the save's message, so the editor keeps showing the typed text.
    if (auto saved = logbook::Notes::save(notes, file); saved)
        unsaved.reset();
    else
        unsaved = Unsaved{notes, key, saved.message()};
}

Shown keeping_line(Keeping k) {
    // Both conditions are needed: a writer that has not yet written a lap still gets the
    // not-written line.
    if (k.writing && k.laps > 0)
        return {fmt::format("This session is being kept — {} lap(s) written so far.", k.laps), Palette::good()};
    return {"This session is not being written — a lap has to be finished first, and a demo is never written.",
            theme::weak()};
}

std::vector<ImVec2> trend_positions(std::span<const float> points, ImRect plot) {
    std::vector<ImVec2> out;
    if (points.empty()) return out;
    auto [lo, hi] = std::minmax_element(points.begin(), points.end());
    // The 0.001 floor keeps a flat series from dividing by zero, and all its points land on the
    // bottom edge.
    float range = std::max(*hi - *lo, 0.001f);
    // At least one step, so a single point sits at the left edge instead of causing a division by
    // zero.
    float steps = static_cast<float>(std::max<std::size_t>(points.size() - 1, 1));
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        out.emplace_back(plot.Min.x + static_cast<float>(i) / steps * plot.GetWidth(),
                         plot.Max.y - (*hi - points[i]) / range * plot.GetHeight());
    return out;
}

// Because lo is taken from the same points, the lowest point always passes this test.
bool quickest(float value, float lo) { return std::fabs(value - lo) < FLT_EPSILON; }

void every_session_kept(Ui& ui, Keeping keeping, std::span<const logbook::Session> sessions, std::string_view car,
                        std::string_view track, const std::filesystem::path& notes_file,
                        std::optional<Unsaved>& unsaved) {
    Shown status = keeping_line(keeping);
    widgets::wrapped(ui, status.text, small(), status.colour, Ui::body_face(), ImGui::GetContentRegionAvail().x);
    widgets::advance(10);
    // With the logbook off there are no notes, moves or trend: only a plain table or an empty
    // message, then return.
    if (!logbook::ON) {
        if (sessions.empty()) {
            widgets::label(ui, "Nothing kept yet.", body(), Palette::text(), Ui::body_face());
            note(ui,
                 "A session is written as it is driven, one lap at a time, and appears here the moment the first lap "
                 "is finished. Demo sessions are never written: made-up numbers on the disk are indistinguishable from "
                 "measured ones the next time they are read.");
            return;
        }
        plain_table(ui, sessions);
        widgets::advance(10);
        note(ui,
             "Every lap of these is on disk in the same shape a saved lap is, so any of them can be loaded on the "
             "ANALYSIS screen as the lap to compare against.");
        return;
    }
    // An edit the disk refused stays in the editor rather than being replaced by the file's notes.
    logbook::Notes notes = unsaved ? unsaved->notes : logbook::kept(notes_file);
    if (sessions.empty()) {
        widgets::label(ui, "Nothing kept yet.", body(), Palette::text(), Ui::body_face());
        note(ui,
             "A session is written as it is driven and appears here the moment the first lap is finished. With this "
             "module on, each one also carries how much its best lap moved from the evening before it in the same "
             "car, and a line you write about what you changed — typed straight into the row, so it can be done "
             "between stints.");
    } else if (auto edited = logbook_table(ui, sessions, notes, unsaved)) {
        commit(notes, sessions[*edited].key, notes_file, unsaved);
    }
    widgets::advance(10);
    // Runs even with no sessions; trend returns without drawing when fewer than two points come
    // back.
    trend(ui, sessions, car, track);
}

}  // namespace kerbwright::screens::records
