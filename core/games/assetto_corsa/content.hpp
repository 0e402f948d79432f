#pragma once
// Small helpers the track and car readers share.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/games/reading.hpp"
#include "core/json/strict.hpp"

namespace ac_core::games::assetto_corsa::content {

// The entry of `folder` whose name equals `name` with only A-Z/a-z folded.
std::optional<std::filesystem::path> find_case_insensitive(const std::filesystem::path& folder,
                                                           std::string_view name);

// The number made of a text's ASCII digits and "." ("1,234.5 kg" gives 1234.5).
std::optional<float> extract_number(std::string_view text);

// The whole trimmed text as a decimal number (sign, fraction, exponent); nothing otherwise.
std::optional<float> parse_number(std::string_view text);

// Each element that is an array whose first two items are numbers or numeric texts.
std::vector<std::pair<float, float>> pairs_of(const json::Value& values);

// Whether a name may be joined into a path as one component.
using games::plain_component;

// A whole file's bytes, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);

// A whole file that must be valid UTF-8.
std::optional<std::string> read_utf8(const std::filesystem::path& path);

// A path as text, invalid UTF-8 replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

// Every control character (U+0000-U+001F, U+007F-U+009F) of UTF-8 text becomes one space.
std::string replace_controls(std::string_view text);

// Unicode upper case, character by character.
std::string upper(std::string_view s);

// Trims ASCII white space at both ends.
std::string_view trim(std::string_view s);

}  // namespace ac_core::games::assetto_corsa::content
