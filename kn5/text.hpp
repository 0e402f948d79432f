#pragma once
// Text helpers shared by every reader of the game's files.
#include <string>
#include <string_view>

namespace kn5::text {

// Decodes UTF-8 leniently: each maximal invalid sequence becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// Whether the text is valid UTF-8 as it stands.
bool valid_utf8(std::string_view bytes);

// Equal when letters A-Z and a-z are taken alike; nothing else is folded.
bool equal_ascii_nocase(std::string_view a, std::string_view b);

}  // namespace kn5::text
