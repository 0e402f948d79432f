#pragma once
// The telemetry source of Assetto Corsa Competizione.
#include <optional>
#include <string_view>

#include "core/games/assetto_corsa_competizione/shm.hpp"
#include "core/games/reading.hpp"
#include "core/games/source.hpp"

namespace ac_core::games::assetto_corsa_competizione {

inline constexpr std::string_view ID = "assetto_corsa_competizione";

inline constexpr Capabilities CAPABILITIES{
    .tyre_edge_temps = false,
    .sectors = true,
    .setups = false,
    .tyre_wear = false,
    .track_grip = false,
    .brake_wear = true,
    .lap_validity = true,
    .wind = false,
    .ride_height = false,
    .in_game_panel = false,
    .damage = true,
};

// Builds a Reading from page copies of at least the layout's sizes.
reading::Reading decode(const std::uint8_t* static_page, const std::uint8_t* physics,
                        const std::uint8_t* graphics);

class Competizione final : public Source {
public:
    explicit Competizione(shm::Memory memory) : memory_(std::move(memory)) {}

    std::string_view id() const override { return ID; }
    Capabilities capabilities() const override { return CAPABILITIES; }
    std::optional<reading::Reading> poll() override;
    bool replaced() const override { return memory_.replaced(); }

private:
    shm::Memory memory_;
};

Result<Competizione> make_source(std::string_view dir = shm::SHM_MEM_DIR);

// The physics page file exists in `dir` (the mirror uses the same names for both games).
bool telemetry_is_reachable(std::string_view dir = shm::SHM_MEM_DIR);

}  // namespace ac_core::games::assetto_corsa_competizione
