#pragma once
// A small PNG encoder (8-bit RGBA, one zlib stream) for screenshots.
#include <cstdint>
#include <span>
#include <vector>

namespace kerbwright::widgets::png {

// Rows top to bottom, four bytes a pixel.
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> rgba, int width, int height);

}  // namespace kerbwright::widgets::png
