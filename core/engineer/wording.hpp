#pragma once
// How the engineer names wheels, counts frames and writes its numbers.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/language.hpp"

namespace ac_core::engineer {

inline constexpr std::array<std::string_view, 4> WHEEL_CODES{"FL", "FR", "RL", "RR"};

// A group of wheels (0 FL, 1 FR, 2 RL, 3 RR) in the order they were added; never allocates.
struct Wheels {
    std::array<std::uint8_t, 4> index{};
    std::uint8_t count = 0;

    void add(std::uint8_t i) { index[count++] = i; }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    const std::uint8_t* begin() const { return index.data(); }
    const std::uint8_t* end() const { return index.data() + count; }
    std::span<const std::uint8_t> span() const { return {index.data(), count}; }
};

// "Fronts", "Rears", "Left side", "Right side", "All four", a wheel code, or codes joined by "/".
std::string corner_phrase(std::span<const std::uint8_t> wheels, Language language);
// The same for the middle of a sentence: the first character lower-cased when the phrase holds
// a lower-case letter ("fronts"); wheel codes stay as they are.
std::string corner_phrase_mid(std::span<const std::uint8_t> wheels, Language language);
// "12 frames of the lap (3 %)", or "12 frames" when there is no total.
std::string frames_phrase(std::uint32_t count, std::uint32_t total, Language language);

}  // namespace ac_core::engineer
