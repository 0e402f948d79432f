/*
 * Formats lap-trace numbers and draws the pointer read-out and plot chrome that the header's
 * templates call. readout calls readout_head, one readout_row per channel, then readout_foot, and
 * each lays out text as label items in fixed pixel columns. take_fit and fit_button share one flag
 * in the layer's memory, keyed by the layout id, then "fit", then the plot id. The button sets the
 * flag on a mouse release, and take_fit reads and clears it when the next overlaid call starts, so
 * the view resets once. friction_frame draws the grip ring and zero axes under the scatter.
 */
#include "src/widgets/trace.hpp"

#include <limits>
#include <numbers>

#include "src/widgets/button.hpp"

namespace kerbwright::widgets::trace {

// Minutes are floored from the seconds, and the remainder is printed zero-padded to width 6 with 3
// decimals: 83456 ms gives t 83.456 and m 1, so the result is "1:23.456".
std::string lap_clock(std::int32_t time_ms) {
    // Zero and negative times get the fixed string, so no negative minutes are printed.
    if (time_ms <= 0) return "0:00.000";
    float t = static_cast<float>(time_ms) / 1000.0f;
    auto m = static_cast<std::int64_t>(std::floor(t / 60.0f));
    return fmt::format("{}:{:06.3f}", m, t - 60.0f * static_cast<float>(m));
}

// The grey band is 0.5% of the reference's magnitude, floored at float epsilon so a zero reference
// still has a positive width. With reference 200 the band is 1.0: a difference of 0.8 is grey, and
// 1.5 takes good or critical by which direction counts as better.
Colour difference_colour(float d, float w, Better better) {
    float t = std::max(std::fabs(w) * 0.005f, std::numeric_limits<float>::epsilon());
    Colour grey = Colour::rgb(190, 190, 190);
    if (std::fabs(d) < t) return grey;
    // Neither falls through to grey whatever the sign of the difference.
    switch (better) {
    case Better::Higher: return d > 0 ? Palette::good() : Palette::critical();
    case Better::Lower: return d < 0 ? Palette::good() : Palette::critical();
    case Better::Neither: break;
    }
    return grey;
}

std::string percent_label(double v) {
    // Values more than 1e-9 outside 0..1 get an empty label, so marks beyond the lap go
    // unlabelled. The tolerance lets float noise at the ends still print, clamped, as 0% or 100%.
    if (v < -1e-9 || v > 1 + 1e-9) return {};
    return fmt::format("{:.0f}%", std::clamp(v, 0.0, 1.0) * 100.0);
}

namespace detail {

void readout_head(Ui& ui, float distance, std::int32_t time_ms, std::optional<std::int32_t> against_ms, bool wide) {
    float s = Ui::scale();
    Face face = Ui::body_face();
    // The zero-height dummy makes the read-out at least this wide, wider when a reference column
    // is shown. The cursor x after it is taken as the left edge.
    ImGui::Dummy(ImVec2(wide ? 330.0f : 200.0f, 0));
    float left = ImGui::GetCursorScreenPos().x;
    float right = left + (wide ? 330.0f : 200.0f);
    label(ui, fmt::format("{:.1f}%", distance * 100.0f), 14 * s, theme::strong(), face);
    ImGui::SameLine();
    label(ui, "round the lap", 11 * s, theme::weak(), face);
    ImGui::SameLine();
    std::string clock = lap_clock(time_ms);
    float cw = ui.measure(clock, 14 * s, face).x;
    // Right-aligns the clock to the read-out's right edge. The max keeps it from being drawn back
    // over the "round the lap" text when the row is too narrow.
    ImGui::SetCursorScreenPos(ImVec2(std::max(right - cw, ImGui::GetCursorScreenPos().x), ImGui::GetCursorScreenPos().y));
    label(ui, clock, 14 * s, Palette::text(), face);
    if (against_ms) {
        // Positive d means this lap reached this point later than the reference. 61200 against
        // 60950 prints "+0.250 s" in the critical colour, and a tie counts as good.
        std::int32_t d = time_ms - *against_ms;
        label(ui, fmt::format("{:+.3f} s to the reference", static_cast<double>(d) / 1000.0),
              26 * s * Ui::reading() * 0.62f, d <= 0 ? Palette::good() : Palette::critical(), face);
    }
    ImGui::Separator();
}

void readout_row(Ui& ui, bool wide, const std::string& name, Colour colour, float v, const std::string& unit,
                 std::optional<float> w, Better better) {
    float s = Ui::scale();
    Face face = Ui::body_face();
    // SameLine offsets from the window's left edge: the value at 110, the reference at 210 and the
    // difference at 270. The third entry is used only when wide.
    float columns[4] = {0, 110, wide ? 210.0f : 0, 270};
    label(ui, name, 11 * s, colour, face);
    ImGui::SameLine(columns[1]);
    label(ui, fmt::format("{:.1f}{}", v, unit), 14 * s, theme::strong(), face);
    // The reference and difference columns appear only when the read-out is wide and a reference
    // value was read.
    if (wide && w) {
        ImGui::SameLine(columns[2]);
        label(ui, fmt::format("ref {:.1f}", *w), 11 * s, theme::weak(), face);
        ImGui::SameLine(columns[3]);
        float d = v - *w;
        label(ui, fmt::format("{:+.1f}", d), 14 * s, difference_colour(d, *w, better), face);
    }
    // Two extra pixels below each row, without item spacing.
    advance(2.0f);
}

void readout_foot(Ui& ui, std::int32_t gear, std::int32_t rpms, float lat_g, float lon_g) {
    ImGui::Separator();
    // Gear is clamped so that values below zero print as 0.
    label(ui, fmt::format("gear {}   ·   {} rpm   ·   {:+.2f} g lat   ·   {:+.2f} g lon", std::max(gear, 0), rpms, lat_g, lon_g),
          11 * Ui::scale(), theme::weak(), Ui::body_face());
}

// Reads and clears the flag in one step, so one request resets the view exactly once. An absent
// flag reads as false. The key must be derived exactly as fit_button derives it.
bool take_fit(Ui& ui, std::string_view id) {
    Id key = derive(derive(ui.layout_id(), "fit"), id);
    bool* asked = ui.memory.flag(key);
    bool fit = asked && *asked;
    if (asked) ui.memory.set_flag(key, false);
    return fit;
}

// Returns early unless the mouse is over the visible part of the plot, which is its rect clipped
// by the window, so a scrolled-out plot never shows the button. The button is a fixed 38×17 px
// box, 52 px in and 3 px down from the plot's corner. It is painted, not added as an item, so a
// release inside the box is found by a rect test and sets the flag for the next take_fit.
void fit_button(Ui& ui, const plot::Plot& p, std::string_view id) {
    ImRect seen = p.rect();
    seen.ClipWith(ImGui::GetCurrentWindow()->ClipRect);
    ImVec2 m = ImGui::GetIO().MousePos;
    if (!seen.Contains(m)) return;
    ImRect r(ImVec2(p.rect().Min.x + 52, p.rect().Min.y + 3), ImVec2(p.rect().Min.x + 90, p.rect().Min.y + 20));
    bool over = r.Contains(m);
    Colour high = Palette::highlight();
    ui.paint.rect_filled(r.Min, r.Max, over ? scaled(high, 0.25f) : theme::noninteractive_fill());
    ui.paint.rect(r.Min, r.Max, high, 0.0f, 1.0f);
    float size = 11 * Ui::scale();
    ImVec2 t = ui.measure("FIT", size, Ui::body_face());
    ui.paint.text(ImVec2(r.GetCenter().x - t.x / 2, r.GetCenter().y - t.y / 2), Ui::body_face(), size, high, "FIT");
    if (over) {
        ImGui::SetTooltip("%s", "back to the whole lap — double-clicking the plot does the same");
        if (ImGui::IsMouseReleased(0)) ui.memory.set_flag(derive(derive(ui.layout_id(), "fit"), id), true);
    }
}

void friction_frame(plot::Plot& p, float limit) {
    std::vector<plot::Point> ring;
    ring.reserve(97);
    // 97 points for 96 segments: i = 96 gives an angle of 2π, repeating the first point so the
    // ring closes.
    for (int i = 0; i <= 96; ++i) {
        double a = 2 * std::numbers::pi * i / 96;
        ring.push_back({limit * std::cos(a), limit * std::sin(a)});
    }
    p.line(ring, Colour{38, 38, 38, 38}, 1.2f);
    p.hline(0, Colour{24, 24, 24, 24}, 1.0f);
    p.vline(0, Colour{24, 24, 24, 24}, 1.0f);
}

}  // namespace detail
}  // namespace kerbwright::widgets::trace
