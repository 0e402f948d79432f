#pragma once
// The window's one colour type: 8-bit RGBA, premultiplied by opacity as the look keeps it.
#include <algorithm>
#include <cstdint>

namespace kerbwright {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    static constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
    // From an unpremultiplied colour.
    static constexpr Colour straight(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        auto m = [a](std::uint8_t c) { return static_cast<std::uint8_t>(c * a / 255.0f + 0.5f); };
        return {m(r), m(g), m(b), a};
    }
    // From 0xRRGGBB (any alpha byte above is ignored), opaque.
    static constexpr Colour hex(std::uint32_t v) {
        return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                static_cast<std::uint8_t>(v), 255};
    }
    friend constexpr bool operator==(Colour, Colour) = default;
};

constexpr std::uint8_t byte_of(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Every component times f, + 0.5, truncated and held to 0..255.
constexpr Colour scaled(Colour c, float f) {
    return {byte_of(c.r * f + 0.5f), byte_of(c.g * f + 0.5f), byte_of(c.b * f + 0.5f), byte_of(c.a * f + 0.5f)};
}

// Every component from a toward b by t.
constexpr Colour blended(Colour a, Colour b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) { return byte_of(x * (1.0f - t) + y * t + 0.5f); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// ImGui's draw lists blend unpremultiplied colours: undo the premultiplication once, here.
constexpr std::uint32_t to_draw_list(Colour c) {
    if (c.a == 0) return 0;
    auto u = [&](std::uint8_t x) -> std::uint32_t {
        return std::min<std::uint32_t>(255, (x * 255u + c.a / 2) / c.a);
    };
    return u(c.r) | (u(c.g) << 8) | (u(c.b) << 16) | (std::uint32_t(c.a) << 24);
}

}  // namespace kerbwright
