/*
 * Finds the game's install folder: a configured path wins when it exists, otherwise the Steam
 * libraries are probed in order.
 */
#include "core/games/assetto_corsa/paths.hpp"

#include <system_error>

#include "core/steam.hpp"

namespace ac_core::games::assetto_corsa::paths {

namespace fs = std::filesystem;

std::optional<fs::path> ac_install_root(const std::optional<fs::path>& configured,
                                        const std::vector<fs::path>& libraries) {
    std::error_code ec;
    // An error from exists counts as not existing, so an unreadable configured path falls through
    // to the libraries.
    if (configured && !configured->empty() && fs::exists(*configured, ec)) return *configured;
    for (const auto& library : libraries) {
        fs::path candidate = library / "steamapps" / "common" / "assettocorsa";
        if (fs::exists(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<fs::path> ac_install_root(const std::optional<fs::path>& configured) {
    std::error_code ec;
    // The libraries are only looked up when the configured folder does not do.
    if (configured && !configured->empty() && fs::exists(*configured, ec)) return *configured;
    // Passing nullopt skips checking the configured folder a second time.
    return ac_install_root(std::nullopt, steam::libraries());
}

}  // namespace ac_core::games::assetto_corsa::paths
