/*
 * Validates and repairs UTF-8 with one shared scanner that follows the well-formed byte ranges,
 * and compares names ignoring ASCII letter case.
 */
#include "kn5/text.hpp"

namespace kn5::text {
namespace {

// Length of the valid sequence starting at `i`, or the length of the maximal invalid prefix
// as a negative number.
int sequence_at(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return 1;
    int len = 0;
    // E0 and F0 raise the first continuation byte's floor to refuse overlong forms; ED and F4
    // lower its ceiling to refuse surrogates and values above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k < len; ++k) {
        // A bad or missing byte at `k` makes the lead and the k-1 good continuations one invalid
        // run, and the bad byte is rescanned as a new start, so E2 82 41 gives one U+FFFD and then
        // A.
        if (i + k >= s.size()) return -k;
        auto c = static_cast<unsigned char>(s[i + k]);
        if (c < lo || c > hi) return -k;
        lo = 0x80;
        hi = 0xBF;
    }
    return len;
}

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    // Only a lower bound: each one-byte invalid run grows into three replacement bytes.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        int n = sequence_at(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, static_cast<std::size_t>(n)));
            i += static_cast<std::size_t>(n);
        } else {
            out += "\xEF\xBF\xBD";
            i += static_cast<std::size_t>(-n);
        }
    }
    return out;
}

bool valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        int n = sequence_at(bytes, i);
        if (n < 0) return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

bool equal_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace kn5::text
