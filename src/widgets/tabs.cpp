/*
 * Draws the main tab strip, a smaller strip of view tabs, and a hover menu for extra tabs supplied
 * by modules. strip numbers the built-in titles 0..n−1 and the extras from n onward in one
 * selected index. When the row is too narrow it shrinks the padding and then the font. The menu
 * opens in its own popup window while the pointer is on or near it, and its open flag persists in
 * ui.memory. An underline slides to the current tab.
 */
#include "src/widgets/tabs.hpp"

#include <algorithm>

#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"

namespace kerbwright::widgets::tabs {
namespace {

// Height of a main-strip tab in px; the underline sits 1 px above its bottom.
constexpr float ROW = 30.0f;

struct Tab {
    float centre;
    float width;
};

// One clickable tab: centred text lit toward the highlight while hovered or current.
Hit tab(Ui& ui, Id id, std::string_view text, float font, float width, float height, bool current) {
    Hit hit = sense(id, ImVec2(width, height));
    // The text colour blends from weak to highlight as the lit value rises; the current tab stays
    // lit without hover.
    float t = ui.memory.animate_bool(derive(id, "lit"), hit.hovered || current, motion::hover_seconds());
    ImVec2 size = ui.measure(text, font, Face::Mono);
    ImVec2 c = hit.rect.GetCenter();
    ui.paint.text(ImVec2(c.x - size.x * 0.5f, c.y - size.y * 0.5f), Face::Mono, font,
                  blended(theme::weak(), Palette::highlight(), t), text);
    if (hit.hovered) pointing_hand();
    return hit;
}

// Inclusive containment test with the rect grown by `by` on every side.
bool near(const ImRect& r, ImVec2 p, float by) {
    return p.x >= r.Min.x - by && p.x <= r.Max.x + by && p.y >= r.Min.y - by && p.y <= r.Max.y + by;
}

}  // namespace

// Lists each extra as a full-width row, at least 300 px, sized to its title plus the wrapped
// summary, with the module name right-aligned. Returns the index clicked this frame, or none.
std::optional<std::size_t> menu(Ui& ui, const std::vector<Extra>& extras) {
    float s = Ui::scale();
    Id id = ui.auto_id();
    label(ui, "TABS THAT CAME FROM MODULES", 11.0f * s, Palette::highlight(), Ui::body_face());
    advance(6.0f);
    std::optional<std::size_t> chosen;
    Face face = Ui::body_face();
    for (std::size_t i = 0; i < extras.size(); ++i) {
        const Extra& e = extras[i];
        float width = std::max(ImGui::GetContentRegionAvail().x, 300.0f);
        ImVec2 title = ui.measure(e.title, 14.0f * s, face);
        ImVec2 summary = ui.measure(e.summary, 11.0f * s, face, width - 12.0f);
        // Row height is the title height plus the summary height plus 14 px for padding and the
        // gap.
        Hit hit = sense(derive(id, static_cast<std::uint32_t>(i)), ImVec2(width, title.y + summary.y + 14.0f));
        ImVec2 o = hit.rect.Min;
        if (hit.hovered) {
            ui.paint.rect_filled(hit.rect.Min, hit.rect.Max, scaled(Palette::highlight(), 0.14f));
            pointing_hand();
        }
        ui.paint.text(ImVec2(o.x + 6, o.y + 4), face, 14.0f * s, Palette::accent(), e.title);
        ImVec2 name = ui.measure(e.module, 11.0f * s, face);
        ui.paint.text(ImVec2(hit.rect.Max.x - 6 - name.x, o.y + 6), face, 11.0f * s, theme::weak(), e.module);
        ui.paint.text(ImVec2(o.x + 6, o.y + 4 + title.y + 3), face, 11.0f * s, theme::weak(), e.summary,
                      width - 12.0f);
        if (hit.clicked) chosen = i;
    }
    return chosen;
}

void strip(Ui& ui, const std::vector<std::string>& titles, std::size_t& selected, const std::vector<Extra>& extras) {
    Id id = ui.auto_id();
    // current keeps the selection as it entered, so this frame's highlighting ignores a click that
    // changes selected.
    const std::size_t current = selected;
    std::string menu_label;
    // With an extra selected, the menu tab shows that extra's title; otherwise it shows a generic
    // label. With no extras there is no menu tab.
    if (!extras.empty())
        menu_label = current >= titles.size() && current - titles.size() < extras.size()
                         ? extras[current - titles.size()].title + " ▾"
                         : std::string("FROM MODULES ▾");
    float font = 14.0f * Ui::scale();
    float total = 0;
    for (const auto& t : titles) total += ui.measure(t, font, Face::Mono).x;
    if (!menu_label.empty()) total += ui.measure(menu_label, font, Face::Mono).x;
    float u = static_cast<float>(titles.size() + (menu_label.empty() ? 0 : 1));
    float usable = ImGui::GetContentRegionAvail().x - 8.0f;
    float pad = 20.0f;
    // Padding starts at 20 px per tab. If that overflows it drops to 7 px, and if that still
    // overflows the font shrinks by the ratio of space left for text to text width, never below 9
    // px. Example: usable 400, text 450, 5 tabs gives 400 < 485 at both paddings, so the font
    // scales by (400 − 35) / 450 ≈ 0.81.
    if (usable < total + 20.0f * u) {
        pad = 7.0f;
        if (usable < total + 7.0f * u && total > 0)
            font = std::max(font * std::clamp((usable - 7.0f * u) / total, 0.0f, 1.0f), 9.0f);
    }
    auto width_of = [&](std::string_view t) { return ui.measure(t, font, Face::Mono).x + pad; };

    // Zero horizontal spacing makes the tabs abut; it is popped after the menu.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, ImGui::GetStyle().ItemSpacing.y));
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    w->DC.CursorPos.x += 4.0f;
    float row_top = w->DC.CursorPos.y;
    std::vector<Tab> placed;
    placed.reserve(titles.size() + 1);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (i > 0) ImGui::SameLine(0, 0);
        Hit hit = tab(ui, derive(id, static_cast<std::uint32_t>(i)), titles[i], font, width_of(titles[i]), ROW,
                      i == current);
        if (hit.clicked) selected = i;
        placed.push_back({hit.rect.GetCenter().x, hit.rect.GetWidth()});
    }
    if (!menu_label.empty()) {
        if (!titles.empty()) ImGui::SameLine(0, 0);
        Id menu_id = derive(id, "menu");
        // The menu tab counts as current when the selection is an extra.
        Hit hit = tab(ui, menu_id, menu_label, font, width_of(menu_label), ROW, current >= titles.size());
        placed.push_back({hit.rect.GetCenter().x, hit.rect.GetWidth()});
        Id open_id = derive(id, "menu-open");
        bool* was = ui.memory.flag(open_id);
        // The menu opens on hover or click and stays open while last frame's flag says so.
        bool open = hit.hovered || hit.clicked || (was && *was);
        if (open) {
            ImGui::SetNextWindowPos(ImVec2(hit.rect.Min.x, hit.rect.Max.y + 2.0f));
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 8));
            ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
            ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(to_draw_list(theme::backdrop())));
            ImGui::PushStyleColor(ImGuiCol_Border, ImGui::ColorConvertU32ToFloat4(to_draw_list(Palette::highlight())));
            // The menu is its own auto-sized window, placed 2 px under the tab and brought to the
            // front so it draws over the page.
            ImGui::Begin("##module-tabs", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                             ImGuiWindowFlags_NoNav);
            ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
            ImGui::Dummy(ImVec2(460, 0));
            // paint.into is set to null while menu draws and restored afterwards, since the menu
            // draws inside a different ImGui window from the strip.
            ImDrawList* outer = ui.paint.into;
            ui.paint.into = nullptr;
            auto chosen = menu(ui, extras);
            ui.paint.into = outer;
            ImRect area = ImGui::GetCurrentWindow()->Rect();
            ImGui::End();
            ImGui::PopStyleColor(2);
            ImGui::PopStyleVar(2);
            // After drawing, the menu stays open only while a valid pointer is within 6 px of the
            // popup or the tab. Choosing an extra selects index titles.size() + chosen and closes
            // the menu.
            ImVec2 p = ImGui::GetIO().MousePos;
            bool inside_window = ImGui::IsMousePosValid(&p);
            open = inside_window && (near(area, p, 6.0f) || near(hit.rect, p, 6.0f) || hit.hovered || hit.clicked);
            if (chosen) {
                selected = titles.size() + *chosen;
                open = false;
            }
        }
        ui.memory.set_flag(open_id, open);
    }
    ImGui::PopStyleVar();

    // The underline goes under the current built-in tab, or under the menu tab for an extra; with
    // an out-of-range selection and no menu tab nothing is drawn. Centre and width ease toward the
    // target so the line slides between tabs.
    std::size_t mark = current < titles.size() ? current : titles.size();
    if (mark < placed.size() && (current < titles.size() || !menu_label.empty())) {
        float c = ui.memory.animate(derive(id, "line-centre"), placed[mark].centre, motion::hover_seconds());
        float wd = ui.memory.animate(derive(id, "line-width"), placed[mark].width, motion::hover_seconds());
        float y = row_top + ROW - 1.0f;
        ui.paint.line(ImVec2(c - wd * 0.5f + 6.0f, y), ImVec2(c + wd * 0.5f - 6.0f, y), Palette::highlight(), 2.0f);
    }
}

// Returns the clicked index, or current when nothing was clicked; the caller stores it.
std::size_t sub_strip(Ui& ui, const std::vector<std::string>& views, std::size_t current) {
    Id id = ui.auto_id();
    float font = 11.0f * Ui::scale() + 1.0f;
    std::size_t result = current;
    float height = ImGui::GetFrameHeight();
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    float top = w->DC.CursorPos.y;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (i > 0) ImGui::SameLine(0, ImGui::GetStyle().ItemSpacing.x);
        float width = ui.measure(views[i], font, Face::Mono).x + 16.0f;
        // Each 24 px tab is centred vertically in a standard frame height, resetting y after
        // SameLine.
        w->DC.CursorPos.y = top + (height - 24.0f) * 0.5f;
        Hit hit = tab(ui, derive(id, static_cast<std::uint32_t>(i)), views[i], font, width, 24.0f, i == current);
        if (hit.clicked) result = i;
        // The current view gets a thin underline inset 6 px at each end.
        if (i == current)
            ui.paint.line(ImVec2(hit.rect.Min.x + 6, hit.rect.Max.y - 0.5f), ImVec2(hit.rect.Max.x - 6, hit.rect.Max.y - 0.5f),
                          scaled(Palette::highlight(), 0.7f), 1.0f);
    }
    // An empty list still reserves one frame height so the following layout keeps its place.
    if (views.empty()) reserve(ImVec2(0, height));
    advance(10.0f);
    return result;
}

}  // namespace kerbwright::widgets::tabs
