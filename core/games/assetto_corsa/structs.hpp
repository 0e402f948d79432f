#pragma once
// Text fields of the games' pages.
#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "core/games/page_bytes.hpp"

namespace ac_core::games::assetto_corsa::structs {

// 33 UTF-16 code units, little-endian: the text runs to the first zero unit.
struct StringU16_33 {
    static constexpr std::size_t UNITS = 33;
    static constexpr std::size_t BYTES = UNITS * 2;

    std::array<std::uint8_t, BYTES> bytes{};

    static StringU16_33 at(const std::uint8_t* page, std::size_t off) {
        StringU16_33 s;
        std::memcpy(s.bytes.data(), page + off, BYTES);
        return s;
    }
    std::string text() const { return page::utf16_text(bytes.data(), UNITS); }
};

inline std::ostream& operator<<(std::ostream& os, const StringU16_33& s) { return os << s.text(); }

// The pages' shared-memory version field: 15 units at the start of the static page.
inline constexpr std::size_t VERSION_UNITS = 15;

}  // namespace ac_core::games::assetto_corsa::structs
