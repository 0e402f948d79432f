#pragma once
// The pieces of process start-up that are not the window: the command-line flags and the move of
// saved laps left in old places into the program's directory.
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kerbwright::app {

// A flag is present when some argument, the program's name included, equals it exactly.
struct Flags {
    bool version = false;
    bool crash_on_purpose = false;
    bool demo = false;
    bool framed = false;
    bool windowed = false;
    static Flags read(std::span<const char* const> args);
};

// "saved_laps" in the working directory, then beside the executable when its folder is known.
std::vector<std::filesystem::path> saved_laps_candidates(const std::optional<std::filesystem::path>& executable);

// Moves the ".json" files of each candidate folder into `target` unless the target already holds
// that name; writes one note when any moved. Returns how many moved.
std::size_t move_saved_laps(const std::vector<std::filesystem::path>& candidates, const std::filesystem::path& target);

}  // namespace kerbwright::app
