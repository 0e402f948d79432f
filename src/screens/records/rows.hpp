#pragma once
// The two row shapes the RECORDS views share.
#include <string_view>

#include "src/widgets/ui.hpp"

namespace kerbwright::screens::records {

// A grid row: the label weak at 11 × SCALE, the value at 14 × SCALE in the text colour.
void row(widgets::Ui& ui, std::string_view label, std::string_view value);
// A full-width row of the interactive height: the weak label on the left, the value right-aligned.
void capable_row(widgets::Ui& ui, std::string_view label, std::string_view value, Colour colour);

}  // namespace kerbwright::screens::records
