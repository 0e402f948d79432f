/*
 * Names wheel groups for advice text. A single wheel gives its code, and an exact match with a
 * listed pair or all four gives the translated group name. Any other group joins its codes with
 * "/". Matching compares the wheels in order, so {1, 0} prints as FR/FL.
 */
#include "core/engineer/wording.hpp"

#include <fmt/format.h>

#include "core/i18n.hpp"
#include "core/util/unicode.hpp"

namespace ac_core::engineer {

namespace {

struct Named {
    std::array<std::uint8_t, 4> wheels;
    std::uint8_t count;
    std::string_view key;
};

constexpr std::array<Named, 5> NAMED_GROUPS{{
    {{0, 1}, 2, "Fronts"},
    {{2, 3}, 2, "Rears"},
    {{0, 2}, 2, "Left side"},
    {{1, 3}, 2, "Right side"},
    {{0, 1, 2, 3}, 4, "All four"},
}};

bool matches(const Named& n, std::span<const std::uint8_t> wheels) {
    if (wheels.size() != n.count) return false;
    for (std::size_t i = 0; i < wheels.size(); ++i)
        if (wheels[i] != n.wheels[i]) return false;
    return true;
}

}  // namespace

std::string corner_phrase(std::span<const std::uint8_t> wheels, Language language) {
    if (wheels.empty()) return {};
    // Masking with 3 keeps any index inside the four codes.
    if (wheels.size() == 1) return std::string(WHEEL_CODES[wheels[0] & 3]);
    for (const Named& n : NAMED_GROUPS)
        if (matches(n, wheels)) return std::string(i18n::translate(n.key, language));
    std::string out;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (i) out.push_back('/');
        out.append(WHEEL_CODES[wheels[i] & 3]);
    }
    return out;
}

std::string corner_phrase_mid(std::span<const std::uint8_t> wheels, Language language) {
    std::string phrase = corner_phrase(wheels, language);
    // Wheel codes stay in capitals; only a worded phrase is lower-cased.
    if (!unicode::has_lowercase(phrase)) return phrase;
    return unicode::lower_first(phrase);
}

std::string frames_phrase(std::uint32_t count, std::uint32_t total, Language language) {
    if (total == 0) return i18n::tr_fmt("{0} frames", language, {fmt::format("{}", count)});
    // The share is printed as a rounded percentage, so 12 of 400 frames gives 3 %.
    const float share = static_cast<float>(count) / static_cast<float>(total) * 100.0f;
    return i18n::tr_fmt("{0} frames of the lap ({1} %)", language,
                        {fmt::format("{}", count), fmt::format("{:.0f}", share)});
}

}  // namespace ac_core::engineer
