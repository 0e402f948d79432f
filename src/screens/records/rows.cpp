/*
 * Two row drawers for the RECORDS panels: row forwards to the shared grid row, and capable_row
 * paints a label and a value directly into space it reserves.
 */
#include "src/screens/records/rows.hpp"

#include <algorithm>

#include "src/screens/common/grid.hpp"
#include "src/theme.hpp"

namespace kerbwright::screens::records {

using widgets::Ui;

void row(Ui& ui, std::string_view label, std::string_view value) { grid::row(ui, label, value); }

void capable_row(Ui& ui, std::string_view label, std::string_view value, Colour colour) {
    float height = ImGui::GetFrameHeight();
    float ls = 11.0f * Ui::scale(), vs = 14.0f * Ui::scale();
    ImVec2 l = ui.measure(label, ls, Ui::body_face()), v = ui.measure(value, vs, Ui::body_face());
    // Widening past the available space when needed keeps at least 8 px between the label and the
    // right-aligned value.
    float width = std::max(ImGui::GetContentRegionAvail().x, l.x + v.x + 8);
    ImRect r = widgets::reserve(ImVec2(width, std::max({height, l.y, v.y})));
    float mid = r.GetCenter().y;
    ui.paint.text(ImVec2(r.Min.x, mid - l.y * 0.5f), Ui::body_face(), ls, theme::weak(), label);
    ui.paint.text(ImVec2(r.Max.x - v.x, mid - v.y * 0.5f), Ui::body_face(), vs, colour, value);
}

}  // namespace kerbwright::screens::records
