#pragma once
// Reading the game's own JSON files, which are not ours to be strict about: a key given twice
// keeps its last value instead of refusing the document.
#include <string_view>

#include "core/json/strict.hpp"

namespace ac_core::json {

// One JSON document with nothing but white space after it; nested arrays and objects deeper
// than `max_depth` are refused.
Result<Value> parse_lenient(std::string_view text, std::size_t max_depth = 127);

}  // namespace ac_core::json
