#pragma once
// The version a mirror executable carries inside itself, behind a text marker.
#include <optional>
#include <string>
#include <string_view>

namespace mirrorlet {

inline constexpr std::string_view MARKER_PREFIX = "MIRRORLET-VERSION=";
inline constexpr std::string_view VERSION_MARKER = "MIRRORLET-VERSION=0.4.0;";
// The mirror version this build expects to talk to.
inline constexpr std::string_view MIRROR_VERSION = "0.4.0";

// The text between the first marker prefix and the next ";", when it is valid UTF-8.
std::optional<std::string> version_in_binary(std::string_view bytes);

}  // namespace mirrorlet
