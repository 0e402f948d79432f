#pragma once
// Steam's library folders of the current user, the Documents folder inside a game's Proton
// prefix, and the user's own Documents folder. Nothing is cached: every call looks again.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.hpp"

namespace ac_core::steam {

using Path = std::filesystem::path;

// What these lookups take from the environment.
struct HostEnv {
    // The home directory; empty when there is none.
    Path home;
    // XDG_CONFIG_HOME as set (empty when unset); only an absolute value is used.
    std::string xdg_config_home;

    // The home directory as the program directory finds it: HOME when set and not empty, else
    // the password database's entry for the real user.
    static HostEnv from(const config::HostEnv& env);
    static HostEnv current() { return from(config::HostEnv::real()); }
};

std::vector<Path> libraries(const HostEnv& env);
std::vector<Path> libraries();

// The Windows user's Documents folder in the Proton prefix of `app_id` (decimal digits), from
// the first library that has one.
std::optional<Path> proton_documents_dir(std::string_view app_id, const HostEnv& env);
std::optional<Path> proton_documents_dir(std::string_view app_id);

// The DOCUMENTS entry of user-dirs.dirs, when that folder exists. No guess at home/Documents.
std::optional<Path> host_documents_dir(const HostEnv& env);
std::optional<Path> host_documents_dir();

// The library folders one libraryfolders.vdf names, in file order.
std::vector<Path> parse_library_folders(std::string_view text);

// The list without the paths that already occurred earlier. Paths are the same when their
// components are (extra or trailing "/" and inner "." do not count); links are not followed.
std::vector<Path> dedup_keeping_order(const std::vector<Path>& paths);

}  // namespace ac_core::steam
