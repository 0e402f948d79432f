#pragma once
#include "src/widgets/ui.hpp"

namespace kerbwright::widgets::logo {

// The mark: a chevron and a cursor block, `size` px high.
void logo(Ui& ui, float size);

}  // namespace kerbwright::widgets::logo
