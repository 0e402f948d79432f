#pragma once
// Competizione's three pages: same names as Assetto Corsa's, its own larger layout.
#include <string_view>

#include "core/games/page_set.hpp"

namespace ac_core::games::assetto_corsa_competizione::shm {

inline constexpr std::string_view SHM_MEM_DIR = "/dev/shm/";
inline constexpr std::string_view VERSION = "1.9";
inline constexpr std::size_t STATIC_SIZE = 820;
inline constexpr std::size_t PHYSICS_SIZE = 800;
inline constexpr std::size_t GRAPHICS_SIZE = 1588;

inline constexpr PageLayout LAYOUT{STATIC_SIZE, PHYSICS_SIZE, GRAPHICS_SIZE,
                                   VERSION,     "Assetto Corsa Competizione", Page::Physics};

using Memory = LaidOutPages<LAYOUT>;

}  // namespace ac_core::games::assetto_corsa_competizione::shm
