/*
 * Keeps the five palettes in one constant table and looks them up. all copies the table in order,
 * and terminal returns its first entry. by_name scans for a name that matches without regard to
 * ASCII case and falls back to that first entry.
 */
#include "core/theme.hpp"

namespace ac_core::config {
namespace {

// Each colour list follows Theme's Slot order. Entry 0 is what terminal and by_name's fallback
// return.
constexpr std::array<Theme, 5> kThemes{{
    {"Terminal", "The default. Cyan leads, orange is rare, on near-black.",
     {rgb(0x0A0A0F), rgb(0xDCDCE6), rgb(0x00B4FF), rgb(0xFFA500), rgb(0x3C465A), rgb(0xFFDC32),
      rgb(0xFF3232), rgb(0x3FD07F)}},
    {"Amber", "One colour, the way a monochrome monitor had one colour.",
     {rgb(0x0E0A06), rgb(0xE2BA78), rgb(0xFFB02E), rgb(0xFFECA8), rgb(0x5C421E), rgb(0xFFD65C),
      rgb(0xFF5C3C), rgb(0xA8D660)}},
    {"Ice", "Cooler and quieter, for a long stint on a bright desk.",
     {rgb(0x090E16), rgb(0xD6E2F0), rgb(0x7AC4FF), rgb(0x8CE0D6), rgb(0x30445C), rgb(0xF0D07A),
      rgb(0xF06C76), rgb(0x70D6A8)}},
    {"Paper", "Light. For a daytime desk, a stream overlay or a projector.",
     {rgb(0xF4F4F0), rgb(0x1C1E24), rgb(0x005CA8), rgb(0xBE5C00), rgb(0xBABCC4), rgb(0x9E7400),
      rgb(0xBA2028), rgb(0x167A4E)}},
    {"Contrast", "Black, white and the loudest verdicts, for a small screen.",
     {rgb(0x000000), rgb(0xFFFFFF), rgb(0x00D6FF), rgb(0xFFBE00), rgb(0x787882), rgb(0xFFE800),
      rgb(0xFF2828), rgb(0x00EB82)}},
}};

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Only A to Z are folded, so "paper" matches "Paper" but a non-ASCII byte must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

std::vector<Theme> Theme::all() { return {kThemes.begin(), kThemes.end()}; }

Theme Theme::terminal() { return kThemes[0]; }

Theme Theme::by_name(std::string_view name) {
    for (const auto& t : kThemes)
        if (equal_ignoring_ascii_case(t.name, name)) return t;
    // An unknown or empty name gets the first palette instead of an error.
    return kThemes[0];
}

}  // namespace ac_core::config
