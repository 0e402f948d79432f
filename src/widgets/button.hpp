#pragma once
#include <string_view>

#include "src/widgets/ui.hpp"

namespace kerbwright::widgets::button {

// The program's push button, (characters × 8.2 + 26) × 30 px. True when clicked this frame,
// muted or not.
bool press(Ui& ui, std::string_view label, bool muted = false);

}  // namespace kerbwright::widgets::button
