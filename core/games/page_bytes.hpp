#pragma once
// Little-endian fields of a page copy, read without alignment assumptions.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace ac_core::games::page {

static_assert(std::endian::native == std::endian::little, "pages are little-endian");

inline std::int32_t i32(const std::uint8_t* p, std::size_t off) {
    std::int32_t v;
    std::memcpy(&v, p + off, sizeof v);
    return v;
}

inline float f32(const std::uint8_t* p, std::size_t off) {
    float v;
    std::memcpy(&v, p + off, sizeof v);
    return v;
}

template <std::size_t N>
std::array<float, N> f32s(const std::uint8_t* p, std::size_t off) {
    std::array<float, N> v;
    std::memcpy(v.data(), p + off, sizeof v);
    return v;
}

}  // namespace ac_core::games::page

namespace ac_core::games::reading {
struct Car;
}

namespace ac_core::games::page {

// The start of the physics page, laid out alike by both games: pedals, engine, motion, the
// per-wheel channels up to the force feedback.
void decode_shared_physics(const std::uint8_t* p, reading::Car& c);

// `units` UTF-16 code units up to the first zero one, decoded with every unpaired surrogate
// replaced by U+FFFD; never fails.
std::string utf16_text(const std::uint8_t* p, std::size_t units);

}  // namespace ac_core::games::page
