#include "core/games/page_bytes.hpp"

#include "core/util/unicode.hpp"

namespace ac_core::games::page {

std::string utf16_text(const std::uint8_t* p, std::size_t units) {
    std::size_t n = 0;
    auto unit = [p](std::size_t i) {
        return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    };
    while (n < units && unit(n) != 0) ++n;
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            char16_t lo = unit(i + 1);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(lo) - 0xDC00);
                unicode::append_utf8(out, cp);
                ++i;
                continue;
            }
        }
        bool lone = u >= 0xD800 && u <= 0xDFFF;
        unicode::append_utf8(out, lone ? unicode::REPLACEMENT : char32_t(u));
    }
    return out;
}

}  // namespace ac_core::games::page
