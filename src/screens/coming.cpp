/*
 * Draws what screens show when they have nothing of their own: the base class's empty view list, a
 * banner marking a screen that a module adds, and the body of a built-in tab not yet in the build.
 * That body shows a view strip only when the tab has views, then the waiting placeholder.
 */
#include "src/screens/coming.hpp"

#include <fmt/format.h>

#include "src/screens/waiting.hpp"
#include "src/theme.hpp"
#include "src/widgets/tabs.hpp"

namespace kerbwright::screens {

// One shared empty list, so screens without views can return a reference that stays valid after
// the call.
const std::vector<std::string>& Screen::views() const {
    static const std::vector<std::string> none;
    return none;
}

void from_module(widgets::Ui& ui, std::string_view name, std::string_view version) {
    using namespace widgets;
    const float s = Ui::scale(), size = 11.0f * s;
    const Colour high = Palette::highlight();
    const std::string said = fmt::format(
        "this screen is not part of the program — it comes from \"{}\" v{}, and MODULES is where to turn it off", name,
        version);
    ImVec2 start = ImGui::GetCursorScreenPos();
    float width = ImGui::GetContentRegionAvail().x;
    // The band is as tall as the taller of the two texts, plus 7 px above and below, where both
    // texts are drawn.
    float row = std::max(ui.measure("MODULE", size, Ui::body_face()).y, ui.measure(said, size, Ui::body_face()).y);
    ImRect frame = reserve(ImVec2(width, row + 14.0f));
    ui.paint.rect_filled(frame.Min, frame.Max, scaled(high, 0.1f));
    ui.paint.rect(frame.Min, frame.Max, scaled(high, 0.5f));
    float x = start.x + 12.0f;
    ui.paint.text(ImVec2(x, start.y + 7.0f), Ui::body_face(), size, high, "MODULE");
    x += ui.measure("MODULE", size, Ui::body_face()).x + ImGui::GetStyle().ItemSpacing.x;
    ui.paint.text(ImVec2(x, start.y + 7.0f), Ui::body_face(), size, theme::weak(), said);
    advance(10.0f);
}

void Coming::ui(widgets::Ui& ui, state::State&) {
    if (!views_.empty()) view_ = widgets::tabs::sub_strip(ui, views_, view_);
    waiting(ui);
}

}  // namespace kerbwright::screens
