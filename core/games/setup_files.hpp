#pragma once
// The driver's setup files under Documents/Assetto Corsa/setups: finding, reading and writing.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/setups/car_setup.hpp"

namespace ac_core::games::assetto_corsa::setups {

using setup_manager::CarSetup;

// Where a Documents folder may be found when none is configured, in the order tried.
struct DocumentsFinders {
    std::function<std::optional<std::filesystem::path>()> proton;  // the game's Proton prefix
    std::function<std::optional<std::filesystem::path>()> host;    // the user's own

    // The game's prefix (application 244210) and the user's user-dirs.dirs.
    static DocumentsFinders system();
};

// <Documents>/Assetto Corsa/setups, or nothing when no Documents folder is found.
std::optional<std::filesystem::path> setups_root(
    const std::optional<std::filesystem::path>& documents,
    const DocumentsFinders& finders = DocumentsFinders::system());

// The car's track setups, then its generic and downloaded ones.
std::vector<CarSetup> scan_folders(std::string_view car, std::string_view track,
                                   const std::optional<std::filesystem::path>& documents,
                                   const DocumentsFinders& finders = DocumentsFinders::system());

// Appends the setups of one folder, labelled `source`.
void scan_single_folder(const std::filesystem::path& folder, std::string_view source,
                        std::string_view car, std::vector<CarSetup>& list);

// One setup from a file's text (after any byte-order mark); nothing when it is not UTF-8.
std::optional<CarSetup> parse_setup(std::string_view text);

// "{first}_{second}.ini"
std::string file_name(std::string_view first, std::string_view second);

// The text of a setup file.
std::string generate_ini_content(const CarSetup& setup);

}  // namespace ac_core::games::assetto_corsa::setups
