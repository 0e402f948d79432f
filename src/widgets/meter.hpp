#pragma once
// Labelled readings over bars. Screens pass texts already formatted and colours already chosen.
#include <string_view>

#include "src/widgets/ui.hpp"

namespace kerbwright::widgets::meter {

// The label and the reading over a bar filled to `fraction` (0..1).
void meter(Ui& ui, std::string_view label, std::string_view reading, Colour colour, float fraction);
// The same over a bar that fills from its middle, `value` −1..1 (negative to the left).
void centred(Ui& ui, std::string_view label, std::string_view reading, Colour colour, float value);
// One row: the text, then a bar in the rest of the row.
void inline_(Ui& ui, std::string_view text, Colour colour, float fraction);
// The bar alone, `width` × 8 px.
void groove(Ui& ui, Colour colour, float fraction, float width);

}  // namespace kerbwright::widgets::meter

namespace kerbwright::widgets::stat {

// A big figure with a small label under it.
void stat(Ui& ui, std::string_view label, std::string_view value, Colour colour);
// The dimmed dash of a missing reading.
void absent(Ui& ui);

}  // namespace kerbwright::widgets::stat
