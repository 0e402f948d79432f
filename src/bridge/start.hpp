#pragma once
// Starting the mirror when START is pressed, and the sentence shown when it cannot be started.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/util/env_lookup.hpp"
#include "src/bridge/linux.hpp"

namespace kerbwright::bridge {

inline constexpr std::uint32_t ASSETTO_CORSA_APP_ID = 244210;

// What start-up knows of its surroundings; the defaults are the real ones.
struct Surroundings {
    std::optional<std::filesystem::path> executable = ac_core::current_executable();
    ac_core::EnvLookup env = ac_core::process_environment();
    linux::StopBounds bounds;
};

// The sentence for a failed start of `inv` with the system's error number.
std::string start_failure(const ac_core::overlay::bridge::Invocation& inv, int sys_errno);

// Finds the mirror, works out how to start it for the game's Steam id and starts it. On success
// `bridge` holds the new child (an earlier one is stopped first) and `start_message` is cleared;
// otherwise `start_message` says why and `bridge` stays as it was. Does nothing in demo mode.
void start_mirror(bool demo, std::uint32_t app_id, std::unique_ptr<linux::Bridge>& bridge,
                  std::optional<std::string>& start_message, const Surroundings& around = {});

}  // namespace kerbwright::bridge
