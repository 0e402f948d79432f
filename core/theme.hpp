#pragma once
// The five built-in colour palettes. Every front end offers the same five under the same names.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ac_core::config {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// Builds a colour from 0xRRGGBB.
constexpr Rgb rgb(std::uint32_t hex) {
    return Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
               static_cast<std::uint8_t>(hex)};
}

struct Theme {
    // Colour slots in their fixed order.
    enum Slot : std::size_t { Background, Text, Highlight, Accent, Border, Warning, Critical, Good };
    static constexpr std::size_t kSlots = 8;

    std::string_view name;
    std::string_view description;
    std::array<Rgb, kSlots> colours{};

    Rgb colour(Slot s) const { return colours[s]; }

    // The five palettes in their fixed order; "Terminal" first and the default.
    static std::vector<Theme> all();
    // The palette whose name equals `name` ignoring ASCII case; "Terminal" when none does.
    static Theme by_name(std::string_view name);
    static Theme terminal();
};

}  // namespace ac_core::config
