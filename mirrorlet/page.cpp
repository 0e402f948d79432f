/*
 * Parses and formats the NAME:SIZE page arguments given to the mirror, and lists its default
 * pages; as_arg writes the form that parse reads back.
 */
#include "mirrorlet/page.hpp"

#include <limits>

#include <fmt/format.h>

namespace mirrorlet::page {

namespace {

// Counts bytes that are not UTF-8 continuation bytes, which is the character count for valid
// UTF-8.
std::size_t scalar_count(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blank = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

}  // namespace

ac_core::Result<Page> Page::parse(std::string_view text) {
    // The last colon splits, so a name may itself hold colons: "a:b:2K" has the name "a:b".
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return ac_core::fail("a page needs NAME:SIZE");
    // The name is kept untrimmed; only the size is trimmed.
    const std::string_view name = text.substr(0, colon);
    if (name.empty() || scalar_count(name) >= 256) return ac_core::fail("a page name must have 1 to 255 characters");
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return ac_core::fail("a page name must not hold NUL or a backslash");

    std::string_view size = trimmed(text.substr(colon + 1));
    std::uint64_t multiplier = 1;
    if (!size.empty()) {
        const char last = size.back();
        // Only one K or M suffix is taken, in either letter case: " 2k" becomes 2 times 1024 =
        // 2048.
        if (last == 'K' || last == 'k') multiplier = 1024;
        if (last == 'M' || last == 'm') multiplier = 1024 * 1024;
        if (multiplier != 1) size.remove_suffix(1);
    }
    // A leading plus sign is allowed after the suffix is removed, so "+3M" is accepted.
    if (size.starts_with('+')) size.remove_prefix(1);
    if (size.empty()) return ac_core::fail("a page size must be a number");
    std::uint64_t n = 0;
    for (char c : size) {
        if (c < '0' || c > '9') return ac_core::fail("a page size must be a number");
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Checked before multiplying, so n * 10 + digit never wraps.
        if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return ac_core::fail("a page size is too large");
        n = n * 10 + digit;
    }
    // Zero skips this check and is rejected below as out of range.
    if (n != 0 && n > std::numeric_limits<std::uint64_t>::max() / multiplier)
        return ac_core::fail("a page size is too large");
    const std::uint64_t bytes = n * multiplier;
    if (bytes == 0 || bytes > LARGEST_PAGE) return ac_core::fail("a page size must be 1 byte to 64 MiB");
    return Page{std::string(name), bytes};
}

std::string Page::as_arg() const { return fmt::format("{}:{}", name, size); }

std::vector<Page> pages() {
    return {
        {"acpmf_physics", 2048},
        {"acpmf_graphics", 2048},
        {"acpmf_static", 2048},
        {"acpmf_crewchief", 15660},
        {std::string(FRAME_PAGE_NAME), FRAME_PAGE_SIZE},
    };
}

}  // namespace mirrorlet::page
