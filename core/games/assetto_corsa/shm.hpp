#pragma once
// Assetto Corsa's three pages, as the mirror copies them into files.
#include <string_view>

#include "core/games/page_set.hpp"

namespace ac_core::games::assetto_corsa::shm {

inline constexpr std::string_view SHM_MEM_DIR = "/dev/shm/";
inline constexpr std::string_view VERSION = "1.7";
inline constexpr std::size_t STATIC_SIZE = 688;
inline constexpr std::size_t PHYSICS_SIZE = 596;
inline constexpr std::size_t GRAPHICS_SIZE = 360;

inline constexpr PageLayout LAYOUT{STATIC_SIZE,   PHYSICS_SIZE, GRAPHICS_SIZE,
                                   VERSION,       "Assetto Corsa", Page::Graphics};

using Memory = LaidOutPages<LAYOUT>;

}  // namespace ac_core::games::assetto_corsa::shm
