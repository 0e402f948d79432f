/*
 * Wraps a Dear ImGui table in a scoped object and supplies the row and cell helpers panels fill it
 * with. The constructor pushes cell padding and begins the table; the destructor ends the table
 * only if it began, but always pops the padding. Helpers belong only inside a Grid that tested
 * true.
 */
#include "src/screens/common/grid.hpp"

#include <string>

#include <imgui.h>

#include "src/theme.hpp"
#include "src/widgets/meter.hpp"

namespace kerbwright::screens::grid {

Grid::Grid(std::string_view id, int columns, ImVec2 spacing, bool striped) {
    // Half the gap on each side of a cell adds up to the full gap between neighbours; e.g. spacing
    // 14×7 gives padding 7×3.5.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(spacing.x * 0.5f, spacing.y * 0.5f));
    ImGuiTableFlags flags = ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoSavedSettings;
    if (striped) flags |= ImGuiTableFlags_RowBg;
    // BeginTable takes a null-terminated id, which a string_view need not be.
    std::string name(id);
    open_ = ImGui::BeginTable(name.c_str(), columns, flags);
}

Grid::~Grid() {
    if (open_) ImGui::EndTable();
    ImGui::PopStyleVar();
}

void next_row() { ImGui::TableNextRow(); }
void next_cell() { ImGui::TableNextColumn(); }

void text(Ui& ui, std::string_view s, float size, Colour colour, widgets::Face face) {
    next_cell();
    widgets::label(ui, s, size, colour, face);
}

void value(Ui& ui, std::string_view s, Colour colour) { text(ui, s, 14.0f * Ui::scale(), colour); }

void absent(Ui& ui) {
    next_cell();
    widgets::stat::absent(ui);
}

void header(Ui& ui, std::initializer_list<std::string_view> names) {
    next_row();
    for (std::string_view n : names) text(ui, n, 11.0f * Ui::scale(), theme::weak());
}

void wheel(Ui& ui, std::string_view name) {
    next_row();
    text(ui, name, ImGui::GetFontSize(), Palette::highlight());
}

void row(Ui& ui, std::string_view name, const std::optional<std::string>& v) {
    next_row();
    text(ui, name, 11.0f * Ui::scale(), theme::weak());
    if (v)
        value(ui, *v, Palette::text());
    else
        absent(ui);
}

void row(Ui& ui, std::string_view name, std::string_view v) {
    next_row();
    text(ui, name, 11.0f * Ui::scale(), theme::weak());
    value(ui, v, Palette::text());
}

}  // namespace kerbwright::screens::grid
