/*
 * Pulls the version out of a mirror executable's bytes: the text after the first marker prefix up
 * to the next semicolon, given back only when both are found and the text is valid UTF-8.
 */
#include "mirrorlet/version.hpp"

#include "core/util/unicode.hpp"

namespace mirrorlet {

std::optional<std::string> version_in_binary(std::string_view bytes) {
    const auto at = bytes.find(MARKER_PREFIX);
    if (at == std::string_view::npos) return std::nullopt;
    const auto start = at + MARKER_PREFIX.size();
    const auto end = bytes.find(';', start);
    if (end == std::string_view::npos) return std::nullopt;
    const auto version = bytes.substr(start, end - start);
    if (!ac_core::unicode::valid_utf8(version)) return std::nullopt;
    return std::string(version);
}

}  // namespace mirrorlet
