#pragma once
// The program icon, computed rather than shipped: a rounded dark square with the logo mark above a
// prompt sign, anti-aliased by distance.
#include <cstdint>
#include <vector>

namespace kerbwright::icon {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// The built-in colours, shown until a look is applied: the chevron's and the mark's.
inline constexpr Rgb HIGHLIGHT{0x00, 0xB4, 0xFF};
inline constexpr Rgb ACCENT{0xFF, 0xA5, 0x00};
inline constexpr int SIZE = 64;

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, opacity not premultiplied
};

// `chevron` is colour A, `mark` colour B (the logo mark and the bar).
Image icon(Rgb chevron = HIGHLIGHT, Rgb mark = ACCENT);

}  // namespace kerbwright::icon
