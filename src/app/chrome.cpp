/*
 * Draws the custom title strip of a window without a system frame and turns presses on it into
 * moving, maximizing and resizing the window. title_bar paints the mark, name, subtitle and three
 * 30-point buttons from the right edge, while App::title_strip lays an invisible drag area under
 * them first. App::resize_zones runs before the strip each frame and sets resizing_, which stops a
 * press on an edge from also starting a move.
 */
#include "src/app/chrome.hpp"

#include "src/app/app.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"
#include "src/widgets/logo.hpp"

namespace kerbwright::chrome {

using namespace widgets;

// kind picks the glyph: Minimize a dash, Maximize a square, anything else a cross; the hover
// colour is made opaque and t blends towards it from the weak colour.
bool button(Ui& ui, int kind, Colour hover) {
    Id id = ui.auto_id();
    Hit hit = sense(id, ImVec2(30, 24));
    float t = ui.memory.animate_bool(derive(id, "hover"), hit.hovered, motion::hover_seconds());
    Colour c = blended(theme::weak(), Colour{hover.r, hover.g, hover.b, 255}, t);
    ImVec2 m = hit.rect.GetCenter();
    float w = hit.rect.GetWidth();
    // The glyph spans 40% of the button width: a 12-point square in the 30-point button.
    ImVec2 a(m.x - 0.2f * w, m.y - 0.2f * w), b(m.x + 0.2f * w, m.y + 0.2f * w);
    switch (kind) {
        case Minimize: ui.paint.line(ImVec2(m.x - 0.22f * w, m.y), ImVec2(m.x + 0.22f * w, m.y), c, 1.3f); break;
        case Maximize: ui.paint.rect(a, b, c, 0.0f, 1.3f); break;
        default:
            ui.paint.line(a, b, c, 1.3f);
            ui.paint.line(ImVec2(a.x, b.y), ImVec2(b.x, a.y), c, 1.3f);
    }
    if (hit.hovered) pointing_hand();
    return hit.clicked;
}

void title_bar(Ui& ui, app::Window& window, std::string_view title) {
    const float s = Ui::scale();
    const Face face = Ui::body_face();
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const ImVec2 o = w->Pos;
    const float width = w->Size.x, h = app::STRIP_HEIGHT;
    // at centres an item of the given height on the strip, rounded to whole points.
    auto at = [&](float x, float item) { ImGui::SetCursorScreenPos(ImVec2(x, o.y + round32((h - item) * 0.5f))); };

    at(o.x + 14.0f, 18.0f);
    logo::logo(ui, 18.0f);
    float x = ImGui::GetItemRectMax().x + 8.0f;
    auto text = [&](std::string_view t, Colour colour) {
        float size = 11.0f * s;
        ImVec2 m = ui.measure(t, size, face);
        at(x, m.y);
        label(ui, t, size, colour, face);
        x = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
    };
    text("KERBWRIGHT", Palette::highlight());
    if (!title.empty()) {
        text("·", theme::weak());
        text(title, theme::weak());
    }
    // The buttons go leftwards in 30-point steps from 6 points inside the right edge (close,
    // maximize, minimize), filling the room the drag area leaves.
    float right = o.x + width - 6.0f;
    at(right - 30.0f, 24.0f);
    if (button(ui, Close, Palette::critical())) window.close();
    at(right - 60.0f, 24.0f);
    if (button(ui, Maximize, Palette::highlight())) window.set_maximized(!window.maximized());
    at(right - 90.0f, 24.0f);
    if (button(ui, Minimize, Palette::highlight())) window.minimize();
}

}  // namespace kerbwright::chrome

namespace kerbwright::app {

void App::title_strip(widgets::Ui& ui) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const ImVec2 o = w->Pos;
    const float width = w->Size.x;
    // The strip less its buttons moves the window; a double click there toggles maximized.
    ImGui::SetCursorScreenPos(o);
    // The drag area is the strip less 102 points on the right for the buttons and margin, and
    // never under 1 point wide.
    ImGui::InvisibleButton("##drag", ImVec2(std::max(1.0f, width - 102.0f), STRIP_HEIGHT));
    if (!resizing_) {
        // A move starts only once a press that began on this area has dragged past 1 point, so a
        // plain click or double click does not start one.
        if (ImGui::IsItemActivated()) drag_armed_ = true;
        if (drag_armed_ && ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 1.0f)) {
            drag_armed_ = false;
            window.begin_move();
        }
        // Releasing the button disarms, so a later drag needs a fresh press.
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) drag_armed_ = false;
        if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
            window.set_maximized(!window.maximized());
    }
    chrome::title_bar(ui, window, subtitle());
    ui.paint.rect_filled(ImVec2(o.x, o.y + STRIP_HEIGHT - 1.0f), ImVec2(o.x + width, o.y + STRIP_HEIGHT),
                         Palette::border());
}

void App::resize_zones(const ImRect& whole) {
    // West, east, south and north bands of 6 points; corners belong to two of them.
    const float b = 6.0f;
    // The zones are tested in order; in a corner both matching zones act, the later cursor winning
    // and begin_resize being called for each.
    const struct {
        Edge edge;
        ImRect r;
        ImGuiMouseCursor cursor;
    } zones[] = {
        {Edge::West, ImRect(whole.Min.x, whole.Min.y, whole.Min.x + b, whole.Max.y), ImGuiMouseCursor_ResizeEW},
        {Edge::East, ImRect(whole.Max.x - b, whole.Min.y, whole.Max.x, whole.Max.y), ImGuiMouseCursor_ResizeEW},
        {Edge::South, ImRect(whole.Min.x, whole.Max.y - b, whole.Max.x, whole.Max.y), ImGuiMouseCursor_ResizeNS},
        {Edge::North, ImRect(whole.Min.x, whole.Min.y, whole.Max.x, whole.Min.y + b), ImGuiMouseCursor_ResizeNS},
    };
    const ImGuiIO& io = ImGui::GetIO();
    // resizing_ lasts until the left button is up, keeping title_strip from starting a move in the
    // meantime.
    if (!io.MouseDown[0]) resizing_ = false;
    for (const auto& z : zones) {
        if (!z.r.Contains(io.MousePos)) continue;
        ImGui::SetMouseCursor(z.cursor);
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            resizing_ = true;
            window.begin_resize(z.edge);
        }
    }
}

}  // namespace kerbwright::app
