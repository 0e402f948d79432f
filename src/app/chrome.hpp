#pragma once
// The own title strip of an undecorated window: the mark, the name, the tab's title and the
// three window buttons.
#include <string_view>

#include "src/app/window.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::chrome {

enum Kind { Minimize = 0, Maximize = 1, Close = 2 };

// One 30 × 24 px window button, fading toward `hover` under the pointer; true when clicked.
bool button(widgets::Ui& ui, int kind, Colour hover);

// The row inside the strip: logo, "KERBWRIGHT", "·" and the title when there is one, then
// minimize, maximize and close at the right end.
void title_bar(widgets::Ui& ui, app::Window& window, std::string_view title);

}  // namespace kerbwright::chrome
