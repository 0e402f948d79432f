#pragma once
// The transport row under a lap replay, and the turned rectangle of the car drawing.
#include <array>

#include "src/widgets/ui.hpp"

namespace kerbwright::widgets::playback {

// Advances the cursor while playing (looping at the end of the lap), draws the row and returns
// whether a step button moved the cursor this frame.
bool transport(Ui& ui, float& cursor, bool& playing, float& speed, float lap_seconds);
// One transport button, width × 26 px.
bool button(Ui& ui, std::string_view text, float width);

}  // namespace kerbwright::widgets::playback

namespace kerbwright::widgets::car {

// The four corners of a size.x × size.y rectangle turned by angle (clockwise on screen)
// about its centre: top-left first, then clockwise.
std::array<ImVec2, 4> rotated_rect(ImVec2 centre, ImVec2 size, float angle);

}  // namespace kerbwright::widgets::car
