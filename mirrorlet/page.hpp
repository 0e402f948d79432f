#pragma once
// The shared-memory pages the mirror handles: the game's three, Crew Chief's, and our frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/overlay/frame.hpp"
#include "core/util/result.hpp"

namespace mirrorlet::page {

// The in-game frame's page, mapped into the game by the mirror.
inline constexpr std::string_view FRAME_PAGE_NAME = ac_core::overlay::frame::OVERLAY_MMF_NAME;
inline constexpr std::uint64_t FRAME_PAGE_SIZE = ac_core::overlay::frame::FRAME_SIZE;
inline constexpr std::uint64_t LARGEST_PAGE = 64ull * 1024 * 1024;

struct Page {
    std::string name;
    std::uint64_t size = 0;

    // "NAME:SIZE", the size in bytes or with a K or M suffix; split at the last colon.
    static ac_core::Result<Page> parse(std::string_view text);
    // "NAME:SIZE" as the mirror's command line takes it.
    std::string as_arg() const;
    bool operator==(const Page&) const = default;
};

// The fixed list, in the order the mirror is given them.
std::vector<Page> pages();

}  // namespace mirrorlet::page
