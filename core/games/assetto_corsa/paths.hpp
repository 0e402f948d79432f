#pragma once
// Where Assetto Corsa is installed.
#include <filesystem>
#include <optional>
#include <vector>

namespace ac_core::games::assetto_corsa::paths {

// The configured folder when it exists, else the first Steam library holding
// steamapps/common/assettocorsa, else nothing.
std::optional<std::filesystem::path> ac_install_root(
    const std::optional<std::filesystem::path>& configured,
    const std::vector<std::filesystem::path>& libraries);
// The same over the current user's Steam libraries.
std::optional<std::filesystem::path> ac_install_root(
    const std::optional<std::filesystem::path>& configured);

}  // namespace ac_core::games::assetto_corsa::paths
