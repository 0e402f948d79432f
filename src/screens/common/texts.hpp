#pragma once
// Texts more than one live screen writes the same way.
#include <string>

#include "core/games/reading.hpp"

namespace kerbwright::screens {

// The compound's name, empty when its bytes are not UTF-8.
std::string compound_text(const ac_core::games::reading::Reading& r);
// The session clock (float milliseconds) in whole milliseconds through the lap clock.
std::string time_left_text(float ms);

}  // namespace kerbwright::screens
