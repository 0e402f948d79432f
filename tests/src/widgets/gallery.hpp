#pragma once
#include "src/widgets/ui.hpp"

namespace kerbwright::widgets {
// Draws one of every widget of the kit, for screenshots.
void gallery(Ui& ui);
}
