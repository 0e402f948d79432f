/*
 * Text helpers for identifiers and names read from the pages: a path-component check, white-space
 * trimming that keeps to UTF-8 character boundaries, bounded Name storage, and the empty-session
 * test.
 */
#include "core/games/reading.hpp"

#include <algorithm>

#include "core/util/unicode.hpp"

namespace ac_core::games {

bool plain_component(std::string_view s) {
    if (s.empty() || s == "." || s == "..") return false;
    // The explicit length 3 puts the NUL byte into the searched set.
    return s.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

namespace {

bool is_white(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view trim_white(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        auto d = unicode::decode_at(s, begin);
        if (!d.valid || !is_white(d.code_point)) break;
        begin += d.length;
    }
    std::size_t end = s.size();
    while (end > begin) {
        // Steps back over continuation bytes to the start of the last character; invalid bytes, or
        // a decode that does not end exactly at end, stop the trim. For "a" followed by the
        // three-byte U+3000, end 4 walks back to 1, decodes length 3, and end becomes 1.
        std::size_t start = end - 1;
        while (start > begin && is_continuation(s[start])) --start;
        auto d = unicode::decode_at(s, start);
        if (!d.valid || d.length != end - start || !is_white(d.code_point)) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

}  // namespace ac_core::games

namespace ac_core::games::reading {

void Name::assign(std::string_view text) {
    std::size_t cut = std::min(text.size(), CAPACITY);
    // Move back to the start of a character cut in two.
    if (cut < text.size())
        while (cut > 0 && is_continuation(text[cut])) --cut;
    bytes_.fill(0);
    std::memcpy(bytes_.data(), text.data(), cut);
    // cut never exceeds CAPACITY, so it fits in len_.
    len_ = static_cast<std::uint8_t>(cut);
}

bool Reading::is_empty_session() const {
    // Both must hold: a car model that is empty once trimmed, and no positive engine limit.
    return trim_white(fixed.car_model).empty() && fixed.max_rpm <= 0;
}

}  // namespace ac_core::games::reading
