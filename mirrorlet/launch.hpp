#pragma once
// How the mirror is started inside the game's Proton prefix.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace mirrorlet::launch {

inline constexpr std::string_view PROTONTRICKS = "protontricks-launch";

// Through "protontricks-launch" for the game's Steam application id.
struct Protontricks {
    std::uint32_t app_id = 0;
    bool operator==(const Protontricks&) const = default;
};
// The prefix's own Proton wine, run directly in the prefix.
struct Wine {
    std::filesystem::path wine;
    std::filesystem::path prefix;
    bool operator==(const Wine&) const = default;
};

struct Launch {
    std::variant<Protontricks, Wine> how;

    // The program and its arguments that start `executable` this way.
    std::pair<std::string, std::vector<std::string>> command(const std::filesystem::path& executable) const;
};

// The library folders a libraryfolders.vdf text names, in file order.
std::vector<std::filesystem::path> library_paths(std::string_view vdf);

// Path bytes as text, invalid UTF-8 replaced.
std::string path_text(const std::filesystem::path& p);

}  // namespace mirrorlet::launch
