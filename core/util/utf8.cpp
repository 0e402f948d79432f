/*
 * Checks and repairs UTF-8 with one scanner, sequence_at. It returns a valid sequence's length, or
 * 0 together with how many bytes to replace. valid stops at the first 0. lossy appends one
 * replacement per 0 and skips that many bytes.
 */
#include "core/util/utf8.hpp"

namespace ac_core::utf8 {
namespace {

// Length of the well-formed sequence at `i`, or 0 with `bad` set to the bytes to replace.
std::size_t sequence_at(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return 1;
    int need = 0;
    // These bounds apply only to the first continuation byte. The lead bytes E0, ED, F0 and F4
    // narrow them below.
    unsigned lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) need = 1;
    else if (b == 0xE0) need = 2, lo = 0xA0;
    else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) need = 2;
    else if (b == 0xED) need = 2, hi = 0x9F;
    else if (b == 0xF0) need = 3, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3) need = 3;
    else if (b == 0xF4) need = 3, hi = 0x8F;
    std::size_t j = i + 1;
    int got = 0;
    while (need > 0 && got < need && j < s.size()) {
        const auto c = static_cast<unsigned char>(s[j]);
        if (c < lo || c > hi) break;
        // After the first continuation byte, every later one uses the plain range again.
        lo = 0x80, hi = 0xBF;
        ++j, ++got;
    }
    if (need > 0 && got == need) return j - i;
    // An invalid lead replaces one byte. Otherwise the lead and every good continuation byte are
    // replaced, so "\xF0\x9F\x41" replaces 2 bytes and then keeps 'A'.
    bad = need > 0 ? j - i : 1;
    return 0;
}

}  // namespace

bool valid(std::string_view bytes) {
    std::size_t bad = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = sequence_at(bytes, i, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t bad = 0;
        if (const std::size_t n = sequence_at(bytes, i, bad)) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            i += bad;
        }
    }
    return out;
}

}  // namespace ac_core::utf8
