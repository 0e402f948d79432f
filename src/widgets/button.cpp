/*
 * Draws the program's push button, hover-highlighted and reporting a click: the hover state is
 * eased through `animate_bool`, and the fill blends toward white by up to 28 % as it does. The
 * label is centred in the 13 px mono face.
 */
#include "src/widgets/button.hpp"

#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"

namespace kerbwright::widgets::button {

bool press(Ui& ui, std::string_view label, bool muted) {
    Id id = ui.auto_id();
    // Width grows with the label's character count; "OK" gives 2 × 8.2 + 26 = 42.4 px.
    float width = static_cast<float>(characters(label)) * 8.2f + 26.0f;
    Hit hit = sense(id, ImVec2(width, 30.0f));
    float t = ui.memory.animate_bool(derive(id, "hover"), hit.hovered, motion::hover_seconds());
    Colour high = Palette::highlight();
    Colour base = muted ? theme::noninteractive_fill() : high;
    ui.paint.rect_filled(hit.rect.Min, hit.rect.Max, blended(base, Colour::rgb(255, 255, 255), 0.28f * t));
    ui.paint.rect(hit.rect.Min, hit.rect.Max, high, 0.0f, 1.0f);
    ImVec2 size = ui.measure(label, 13.0f, Face::Mono);
    ImVec2 at(hit.rect.GetCenter().x - size.x * 0.5f, hit.rect.GetCenter().y - size.y * 0.5f);
    // A muted label stays in the highlight colour until the hover has eased past halfway, then
    // turns black on the brightening fill.
    Colour ink = muted && t < 0.5f ? high : Colour::rgb(0, 0, 0);
    ui.paint.text(at, Face::Mono, 13.0f, ink, label);
    if (hit.hovered) pointing_hand();
    return hit.clicked;
}

}  // namespace kerbwright::widgets::button
