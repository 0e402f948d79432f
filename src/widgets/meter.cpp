/*
 * Draws the meter bars and the big-figure stats with the layout's painter. Each bar reserves its
 * rectangle, takes an automatic id from the layout and animates its fill toward the clamped value
 * over the motion slide time. The order of calls within a layout therefore decides which animation
 * a bar continues.
 */
#include "src/widgets/meter.hpp"

#include <algorithm>
#include <cmath>

#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"

namespace kerbwright::widgets {
namespace {

// Bar height in px, not scaled.
constexpr float BAR = 8.0f;

void label_and_reading(Ui& ui, std::string_view label, std::string_view reading, Colour colour) {
    float size = 11.0f * Ui::scale();
    Face face = Ui::body_face();
    ImVec2 l = ui.measure(label, size, face), r = ui.measure(reading, size, face);
    // At least wide enough for label and reading together; the reading is right-aligned and
    // vertically centred in the row.
    float width = std::max(ImGui::GetContentRegionAvail().x, l.x + r.x);
    ImRect row = reserve(ImVec2(width, std::max({l.y, r.y, size})));
    ui.paint.text(row.Min, face, size, theme::weak(), label);
    ui.paint.text(ImVec2(row.Max.x - r.x, row.GetCenter().y - r.y * 0.5f), face, size, colour, reading);
}

void ticks(Ui& ui, const ImRect& bar) {
    // Quarter marks are drawn only when look::MARKED is set.
    if (!look::MARKED) return;
    Colour c = scaled(theme::weak(), 0.55f);
    for (float q : {0.25f, 0.5f, 0.75f}) {
        float x = bar.Min.x + q * bar.GetWidth();
        ui.paint.line(ImVec2(x, bar.Min.y), ImVec2(x, bar.Max.y), c, 1.0f);
    }
}

}  // namespace

namespace meter {

void groove(Ui& ui, Colour colour, float fraction, float width) {
    Id id = ui.auto_id();
    float f = ui.memory.animate(id, std::clamp(fraction, 0.0f, 1.0f), motion::slide_seconds());
    ImRect bar = reserve(ImVec2(width, BAR));
    ui.paint.rect_filled(bar.Min, bar.Max, theme::noninteractive_fill());
    // At fraction 0.4 and width 200 the fill runs 80 px from the left; an empty bar draws no fill.
    if (f > 0.0f) ui.paint.rect_filled(bar.Min, ImVec2(bar.Min.x + f * width, bar.Max.y), colour);
    ticks(ui, bar);
    ui.paint.rect(bar.Min, bar.Max, theme::noninteractive_outline(), 0.0f, 1.0f);
}

void meter(Ui& ui, std::string_view label, std::string_view reading, Colour colour, float fraction) {
    label_and_reading(ui, label, reading, colour);
    groove(ui, colour, fraction, ImGui::GetContentRegionAvail().x);
    advance(7.0f);
}

void centred(Ui& ui, std::string_view label, std::string_view reading, Colour colour, float value) {
    label_and_reading(ui, label, reading, colour);
    Id id = ui.auto_id();
    float v = ui.memory.animate(id, std::clamp(value, -1.0f, 1.0f), motion::slide_seconds());
    float width = ImGui::GetContentRegionAvail().x;
    ImRect bar = reserve(ImVec2(width, BAR));
    ui.paint.rect_filled(bar.Min, bar.Max, theme::noninteractive_fill());
    float m = (bar.Min.x + bar.Max.x) * 0.5f;
    // Fills from the middle m toward end. With v = −0.5 on width 200, end = m − 50 and the fill
    // runs from m − 50 to m. Near zero nothing is filled.
    if (std::fabs(v) > 0.001f) {
        float end = m + v * width * 0.5f;
        ui.paint.rect_filled(ImVec2(std::min(m, end), bar.Min.y), ImVec2(std::max(m, end), bar.Max.y), colour);
    }
    ticks(ui, bar);
    ui.paint.line(ImVec2(m, bar.Min.y), ImVec2(m, bar.Max.y), theme::weak(), 1.0f);
    ui.paint.rect(bar.Min, bar.Max, theme::noninteractive_outline(), 0.0f, 1.0f);
    advance(7.0f);
}

void inline_(Ui& ui, std::string_view text, Colour colour, float fraction) {
    float row = std::max(ImGui::GetContentRegionAvail().x, 122.0f);
    float start = ImGui::GetCursorScreenPos().x;
    float size = 11.0f * Ui::scale();
    label(ui, text, size, colour, Ui::body_face());
    ImGui::SameLine();
    // The label's width including the SameLine spacing. The cursor is then lowered to centre the 8
    // px bar on the text line.
    float used = ImGui::GetCursorScreenPos().x - start;
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    w->DC.CursorPos.y += std::max(0.0f, (size - BAR) * 0.5f);
    // A row of 300 with 90 used leaves a 210 px bar; it never goes under 24.
    groove(ui, colour, fraction, std::max(row - used, 24.0f));
}

}  // namespace meter

namespace stat {

void stat(Ui& ui, std::string_view label, std::string_view value, Colour colour) {
    // Grouped so the figure and its label act as one item in the layout.
    ImGui::BeginGroup();
    widgets::label(ui, value, 26.0f * Ui::scale() * Ui::reading(), colour, Ui::body_face());
    widgets::label(ui, label, 11.0f * Ui::scale(), theme::weak(), Ui::body_face());
    ImGui::EndGroup();
}

void absent(Ui& ui) { label(ui, "—", 14.0f * Ui::scale(), theme::weak(), Ui::body_face()); }

}  // namespace stat
}  // namespace kerbwright::widgets
