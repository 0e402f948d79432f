#pragma once
// The telemetry source of Assetto Corsa.
#include <optional>
#include <string_view>

#include "core/games/assetto_corsa/shm.hpp"
#include "core/games/reading.hpp"
#include "core/games/source.hpp"

namespace ac_core::games::assetto_corsa {

inline constexpr std::string_view ID = "assetto_corsa";

inline constexpr Capabilities CAPABILITIES{
    .tyre_edge_temps = true,
    .sectors = true,
    .setups = true,
    .tyre_wear = true,
    .track_grip = true,
    .brake_wear = false,
    .lap_validity = false,
    .wind = true,
    .ride_height = true,
    .in_game_panel = true,
    .damage = true,
};

// Builds a Reading from page copies of at least the layout's sizes.
reading::Reading decode(const std::uint8_t* static_page, const std::uint8_t* physics,
                        const std::uint8_t* graphics);

class AssettoCorsa final : public Source {
public:
    explicit AssettoCorsa(shm::Memory memory) : memory_(std::move(memory)) {}

    std::string_view id() const override { return ID; }
    Capabilities capabilities() const override { return CAPABILITIES; }
    std::optional<reading::Reading> poll() override;
    bool replaced() const override { return memory_.replaced(); }

private:
    shm::Memory memory_;
};

// Maps the page files in `dir` and takes a first copy; fails when a file is missing, cannot be
// mapped, is too short or declares another version.
Result<AssettoCorsa> make_source(std::string_view dir = shm::SHM_MEM_DIR);

// The physics page file exists in `dir`.
bool telemetry_is_reachable(std::string_view dir = shm::SHM_MEM_DIR);

}  // namespace ac_core::games::assetto_corsa
