#pragma once
// Checking and repairing UTF-8 byte strings (file names, environment values).
#include <string>
#include <string_view>

namespace ac_core::utf8 {

bool valid(std::string_view bytes);
// Each ill-formed sequence becomes one U+FFFD (maximal subparts, as lossy decoders do).
std::string lossy(std::string_view bytes);

}  // namespace ac_core::utf8
