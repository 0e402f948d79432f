#pragma once
// The page shown from the first frame until START: which simulator is read and whether it
// publishes, what this machine holds of it, what its telemetry reports, and the START button.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/games/registry.hpp"
#include "src/update/manifest.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::launcher {

// The launcher's answer for one frame.
struct Choice {
    enum class Kind { Stay, Game, Start } kind = Kind::Stay;
    std::string game;  // with Game
    // From the update notice: close the window (an update is in place), open an address.
    bool close_window = false;
    std::optional<std::string> open;
};

// "assetto_corsa_competizione" stays, anything else becomes "assetto_corsa".
std::string offered(std::string_view id);
// The game the cards show: the entry of `id`, Assetto Corsa's when unknown or only planned.
const ac_core::games::Game& shown_game(std::string_view id);

struct Survey {
    std::optional<std::filesystem::path> root;
    std::uint64_t cars = 0;
    std::uint64_t tracks = 0;
    std::uint64_t records = 0;
};
// Folders under root/content/<kind> that hold something besides "ui".
std::uint64_t count(const std::filesystem::path& root, std::string_view kind);
Survey take_survey(const std::optional<std::filesystem::path>& root, const std::filesystem::path& program_dir);
// This machine's survey, taken once per process.
const Survey& survey();

// Whether a supported game runs, asked at most once a second.
class GameIsUp {
public:
    using Clock = std::chrono::steady_clock;
    bool get(Clock::time_point now, const std::function<bool()>& ask);

private:
    std::mutex mutex_;
    std::optional<std::pair<Clock::time_point, bool>> held_;
};
bool game_is_up();

// What one frame of the launcher is given.
struct Facts {
    std::string game;       // already through `offered`
    bool detected = false;  // a sample is present
    bool demo = false;
    float seconds = 0;      // since the application started, for the backdrop
    const Survey* survey = nullptr;  // this machine's when null
    std::optional<bool> running;     // the game's process; asked when absent
    std::optional<update::Manifest> newer;  // a newer published build
};

// The whole page inside `area` (the window below the title strip).
Choice launcher(widgets::Ui& ui, const ImRect& area, const Facts& facts);

void header(widgets::Ui& ui);
void masthead(widgets::Ui& ui);
// The three cards; a game picked with the arrows is written into `choice`.
void cards(widgets::Ui& ui, const Facts& facts, Choice& choice);
void footer(widgets::Ui& ui, std::string_view game);
bool start_button(widgets::Ui& ui);
bool arrow(widgets::Ui& ui, bool forward);
void status(widgets::Ui& ui, Colour colour, bool demo, bool detected, float growth, std::string_view text);
void reports(widgets::Ui& ui, const ac_core::games::Capabilities& caps);
// How many of the eight capabilities the card lists are reported.
int measured(const ac_core::games::Capabilities& caps);

namespace on_this_machine {
void row(widgets::Ui& ui, std::string_view label, std::string_view value, Colour colour);
}

}  // namespace kerbwright::launcher
