#pragma once
// Bytes that should be UTF-8 (paths, environment values) turned into text for display.
#include <cstddef>
#include <string>
#include <string_view>

namespace ac_core::lossy {

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it does not start with one.
std::size_t sequence_length(std::string_view s);
bool valid_utf8(std::string_view s);
// Each maximal invalid subsequence becomes one U+FFFD.
std::string replaced(std::string_view s);

}  // namespace ac_core::lossy
