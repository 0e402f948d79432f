/*
 * Checks and repairs UTF-8 one sequence at a time. invalid_prefix measures how far the front bytes
 * follow a valid pattern. sequence_length accepts them only when that reaches the length the lead
 * byte calls for. replaced copies accepted sequences and turns each rejected prefix into one
 * replacement.
 */
#include "core/util/utf8_lossy.hpp"

namespace ac_core::lossy {

namespace {

// How many bytes of `s` form the longest prefix of some valid sequence (at least 1).
std::size_t invalid_prefix(std::string_view s) {
    // Requires a non-empty s. Both callers guarantee it.
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) need = 1;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 1;
    }
    std::size_t i = 1;
    for (; i <= need && i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        const unsigned char l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
        if (b < l || b > h) return i;
    }
    // All expected bytes matched gives need + 1, the full length. Running out of input first gives
    // the shorter count.
    return i;
}

}  // namespace

std::size_t sequence_length(std::string_view s) {
    if (s.empty()) return 0;
    if (static_cast<unsigned char>(s[0]) < 0x80) return 1;
    const std::size_t n = invalid_prefix(s);
    const auto b0 = static_cast<unsigned char>(s[0]);
    const std::size_t full = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    // A lead outside C2 to F4, such as 0x80, gives n of 1 but is still rejected. A cut-off
    // sequence has n below full.
    return (b0 >= 0xC2 && b0 <= 0xF4 && n == full) ? n : 0;
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = sequence_length(s.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string replaced(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = sequence_length(s.substr(i));
        if (n > 0) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Example: "\xE2\x82" at the end is replaced as one unit of 2 bytes. "\xE2\x41"
            // replaces only 1 byte, so 'A' is kept.
            i += invalid_prefix(s.substr(i));
        }
    }
    return out;
}

}  // namespace ac_core::lossy
