#pragma once
// Competizione's content is packed in a form this program does not read: its catalogue is empty.
#include <filesystem>
#include <optional>
#include <vector>

#include "core/games/catalogue.hpp"

namespace ac_core::games::assetto_corsa_competizione::paths {

inline std::vector<catalogue::CarSpecs> scan_cars(const std::optional<std::filesystem::path>&) { return {}; }

}  // namespace ac_core::games::assetto_corsa_competizione::paths
