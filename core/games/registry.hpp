#pragma once
// The fixed list of racing games the program knows: two it reads, four it plans to.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/games/catalogue.hpp"
#include "core/games/reading.hpp"
#include "core/games/source.hpp"
#include "core/setups/car_setup.hpp"
#include "core/util/result.hpp"

namespace ac_core::games {

// The page folder the mirror writes into.
inline constexpr std::string_view PAGE_DIR = "/dev/shm/";

// A game's setup-file operations; a game whose setups cannot be read has none.
struct SetupOps {
    std::vector<setup_manager::CarSetup> (*scan_folders)(std::string_view car, std::string_view track,
                                                         const std::optional<std::filesystem::path>& documents);
    std::optional<std::filesystem::path> (*setups_root)(const std::optional<std::filesystem::path>& documents);
    std::string (*file_name)(std::string_view first, std::string_view second);
    std::string (*generate_ini_content)(const setup_manager::CarSetup& setup);
};

struct Supported {
    // Executable names; any one of them running means the game runs.
    std::span<const std::string_view> processes;
    bool (*telemetry_is_reachable)(std::string_view page_dir);
    Result<SourcePtr> (*make_source)(std::string_view page_dir);
    // The installed-car catalogue for an optional game folder.
    std::vector<catalogue::CarSpecs> (*catalogue)(const std::optional<std::filesystem::path>& game_folder);
    std::optional<SetupOps> setups;
    std::uint32_t steam_app_id;
    Capabilities capabilities;
};

struct Planned {
    std::string_view note;
};

struct Game {
    std::string_view id;
    std::string_view name;
    std::string_view short_name;
    std::variant<Supported, Planned> kind;

    const Supported* supported() const { return std::get_if<Supported>(&kind); }
    const Planned* planned() const { return std::get_if<Planned>(&kind); }
};

extern const std::array<Game, 6> GAMES;

}  // namespace ac_core::games

namespace ac_core::games::registry {

// Asks whether a process of the given executable name runs.
using ProcessProbe = std::function<bool(std::string_view)>;

// The machine's own process table.
bool running_process(std::string_view name);

// The entry whose identifier equals `id` byte for byte, planned ones included, or null.
const Game* by_id(std::string_view id);

// The game to run for an identifier: its entry when supported, else the first entry.
const Game& resolve(std::string_view id);

// The first supported game, in table order, that runs and whose pages can be reached.
const Game* detect_running(const ProcessProbe& probe = running_process,
                           std::string_view page_dir = PAGE_DIR);

// The supported game after (forward) or before the given one, wrapping round.
const Game& next_to(std::string_view id, bool forward);

// The resolved game's telemetry source over the pages in `page_dir`.
Result<SourcePtr> make_source(const Game& game, std::string_view page_dir = PAGE_DIR);

}  // namespace ac_core::games::registry
