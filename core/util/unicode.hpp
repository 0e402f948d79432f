#pragma once
// UTF-8 checks and Unicode letter case on top of utf8proc. Text that is not valid UTF-8 is read
// with each invalid sequence standing for one U+FFFD, so the case helpers never fail.
#include <cstddef>
#include <string>
#include <string_view>

namespace ac_core::unicode {

inline constexpr char32_t REPLACEMENT = U'\uFFFD';

// One step of decoding at `pos`: the code point and the bytes it used. An invalid sequence gives
// REPLACEMENT with `valid` false and the length of its longest well-formed prefix (at least 1),
// which is how the standard's "maximal subpart" replacement counts.
struct Decoded {
    char32_t code_point;
    std::size_t length;
    bool valid;
};
Decoded decode_at(std::string_view text, std::size_t pos);

void append_utf8(std::string& out, char32_t code_point);

bool valid_utf8(std::string_view text);

// The text with every invalid sequence replaced by U+FFFD; valid text comes back unchanged.
std::string replace_invalid(std::string_view text);

// Full lower and upper case of the whole text, including the mappings that change length
// (U+0130 to "i" and a combining dot, "ß" to "SS") and the Greek final sigma.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

// The text with only its first character lower-cased; an empty text stays empty.
std::string lower_first(std::string_view text);

// Whether the code point, or any character of the text, is a lower-case letter in Unicode's
// sense (general category Ll and the other characters with the Lowercase property, such as "ª").
bool is_lowercase(char32_t code_point);
bool has_lowercase(std::string_view text);

}  // namespace ac_core::unicode
