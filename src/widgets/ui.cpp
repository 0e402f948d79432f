/*
 * Implements the layout helpers declared beside Ui, working directly on the current ImGui window's
 * cursor. reserve and sense take room as items. label and wrapped measure their text, reserve that
 * room, then paint at its top-left. characters counts UTF-8 code points.
 */
#include "src/widgets/ui.hpp"

namespace kerbwright::widgets {

ImRect reserve(ImVec2 size) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    ImRect r(w->DC.CursorPos, ImVec2(w->DC.CursorPos.x + size.x, w->DC.CursorPos.y + size.y));
    ImGui::ItemSize(size);
    // Id 0 makes the rect take space and join clipping, but it can never be hovered or clicked as
    // a widget.
    ImGui::ItemAdd(r, 0);
    return r;
}

Hit sense(Id id, ImVec2 size) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    Hit hit;
    hit.rect = ImRect(w->DC.CursorPos, ImVec2(w->DC.CursorPos.x + size.x, w->DC.CursorPos.y + size.y));
    ImGui::ItemSize(size);
    // When ItemAdd reports the item clipped, the rect comes back with every flag false and
    // ButtonBehavior is not run.
    if (!ImGui::ItemAdd(hit.rect, id)) return hit;
    hit.clicked = ImGui::ButtonBehavior(hit.rect, id, &hit.hovered, &hit.held);
    return hit;
}

void advance(float px) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    w->DC.CursorPos.y = round32(w->DC.CursorPos.y + px);
    // Lifts CursorMaxPos too, so the window's content size includes the moved space.
    w->DC.CursorMaxPos.y = std::max(w->DC.CursorMaxPos.y, w->DC.CursorPos.y);
}

void beside(float px) { ImGui::SameLine(0.0f, round32(px)); }

void pointing_hand() { ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); }

void label(Ui& ui, std::string_view text, float size, Colour colour, Face face) {
    ImVec2 sz = ui.measure(text, size, face);
    // The height is at least the font size, so an empty string still takes a line.
    ImRect r = reserve(ImVec2(sz.x, std::max(sz.y, size)));
    ui.paint.text(r.Min, face, size, colour, text);
}

void wrapped(Ui& ui, std::string_view text, float size, Colour colour, Face face, float wrap) {
    ImVec2 sz = ui.measure(text, size, face, wrap);
    ImRect r = reserve(ImVec2(std::min(sz.x, wrap), std::max(sz.y, size)));
    ui.paint.text(r.Min, face, size, colour, text, wrap);
}

std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace kerbwright::widgets
