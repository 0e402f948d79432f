/*
 * Draws the on-air panel: a large status word and its detail centred at the top, then two framed
 * columns. One column holds the send settings; the other holds the sampled car, or a warning when
 * there is no sample. The helpers centre text by its measured width and turn the block switches
 * into words.
 */
#include "src/widgets/onair.hpp"

#include <fmt/format.h>

#include "src/theme.hpp"
#include "src/widgets/panel.hpp"

namespace kerbwright::widgets::onair {
namespace {

// Index-matched with Settings::blocks.
constexpr std::array<const char*, 5> BLOCKS = {"TELEMETRY", "ENGINEER", "SESSION", "TIMING", "FUEL"};

void centred(Ui& ui, std::string_view text, float size, Colour colour) {
    ImVec2 s = ui.measure(text, size, Ui::body_face());
    float avail = ImGui::GetContentRegionAvail().x;
    // Text wider than the region starts at the cursor instead of at a negative offset.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (avail - s.x) * 0.5f));
    label(ui, text, size, colour, Ui::body_face());
}

// Also true for an empty string; only space, tab, newline and carriage return count as blank.
bool blank_text(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

}  // namespace

std::string blocks_text(const std::array<bool, 5>& blocks) {
    std::string out;
    for (std::size_t i = 0; i < BLOCKS.size(); ++i)
        if (blocks[i]) {
            // {false, false, true, false, true} gives "SESSION FUEL"; all off gives an empty
            // string.
            if (!out.empty()) out += ' ';
            out += BLOCKS[i];
        }
    return out;
}

void row(Ui& ui, std::string_view label_text, std::string_view value) {
    float s = Ui::scale();
    float x = ImGui::GetCursorPosX();
    label(ui, label_text, 11 * s, theme::weak(), Ui::body_face());
    // The value column starts 130 px right of the label, not scaled with the text.
    ImGui::SameLine(x + 130);
    label(ui, value, 14 * s, Palette::text(), Ui::body_face());
}

void on_air(Ui& ui, const Status& status, const Settings& settings, const std::optional<Outgoing>& sample) {
    float s = Ui::scale();
    advance(30);
    // Kept for Kind::NoAddress; the other two kinds overwrite them.
    const char* word = "NOT SENDING";
    Colour colour = Palette::warning();
    std::string detail = "no address to send to";
    if (status.kind == Status::Kind::Sending) {
        word = "ON AIR";
        colour = Palette::good();
        detail = "to " + status.detail;
    } else if (status.kind == Status::Kind::Stopped) {
        word = "OFF AIR";
        colour = Palette::critical();
        detail = status.detail;
    }
    centred(ui, word, 26 * s * Ui::reading() * 1.6f, colour);
    advance(6);
    centred(ui, detail, 14 * s, theme::weak());
    advance(24);
    panel::detail::Columns cols = panel::detail::begin_columns(2);
    panel::detail::column(cols, 0);
    panel::framed(ui, "WHAT IS GOING OUT", [&](Ui& u) {
        // A name of only whitespace shows as "no name".
        row(u, "AS", blank_text(settings.name) ? "no name" : settings.name);
        row(u, "RATE", fmt::format("{:.0f} a second", settings.rate));
        row(u, "BLOCKS", blocks_text(settings.blocks));
        if (settings.only_on_track) row(u, "ONLY ON TRACK", "yes");
    });
    panel::detail::end_column(cols);
    panel::detail::column(cols, 1);
    panel::framed(ui, "THE CAR", [&](Ui& u) {
        // Returning ends only this column's lambda; the column is still closed below.
        if (!sample) {
            wrapped(u, "no game is publishing — whoever is watching sees nothing", 14 * s, Palette::warning(),
                    Ui::body_face(), ImGui::GetContentRegionAvail().x);
            return;
        }
        row(u, "CAR", sample->car);
        row(u, "TRACK", sample->track);
        row(u, "SPEED", fmt::format("{:.0f} km/h", sample->speed_kmh));
        row(u, "LAP", fmt::format("{}", sample->lap));
    });
    panel::detail::end_column(cols);
    panel::detail::end_columns(cols);
    advance(20);
    centred(ui, "LAN · the button above · to come back to the screens", 11 * s, theme::weak());
}

}  // namespace kerbwright::widgets::onair
