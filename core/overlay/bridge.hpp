#pragma once
// The mirror on the Linux side: which executable to start, how to start it inside the game's
// Proton prefix, and what its info file says about it while it runs.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/util/env_lookup.hpp"
#include "mirrorlet/launch.hpp"

namespace ac_core::overlay::bridge {

inline constexpr std::string_view EXECUTABLE_NAME = "mirrorlet.exe";
inline constexpr std::string_view PROTON_OVERRIDE = "AC_PROTON_PATH";
inline constexpr std::string_view INFO_FILE_NAME = "mirrorlet.info";
inline constexpr std::uint32_t INFO_FORMAT = 1;
inline constexpr std::chrono::seconds STALE_AFTER{6};

enum class Route { Override, Wine, Protontricks };

struct Invocation {
    std::string program;
    std::vector<std::string> args;
    // Set on top of the inherited environment.
    std::vector<std::pair<std::string, std::string>> env;
    std::optional<std::filesystem::path> cwd;
    Route route = Route::Protontricks;
};

// The candidates in the order they are tried: beside the executable and in its build folders.
// The working folder is never a candidate: a program must not run whatever file sits where it
// happened to be started.
std::vector<std::filesystem::path> candidates(const std::optional<std::filesystem::path>& executable);
// The mirror executable to start: the first candidate carrying the core library's version, else
// the first that exists; nothing when none does.
std::optional<std::filesystem::path> installed_executable(
    const std::optional<std::filesystem::path>& executable);
std::optional<std::filesystem::path> installed_executable();

// The Steam roots under the home folder, adjacent repeats merged.
std::vector<std::filesystem::path> steam_roots(const EnvLookup& env);

Invocation dressed(const mirrorlet::launch::Launch& launch, std::string program,
                   const std::filesystem::path& executable, Route route);
// Never fails: a missing prefix or Proton build only changes the route.
Invocation how_to_start(std::uint32_t app_id, const std::filesystem::path& executable,
                        const EnvLookup& env);
Invocation how_to_start(std::uint32_t app_id, const std::filesystem::path& executable);

// What a usable info file gives.
struct MirrorInfo {
    std::string version;
    std::string frame_page;
    std::uint64_t frame_size = 0;
    std::uint32_t format = 0;
    std::uint32_t pid = 0;
    bool operator==(const MirrorInfo&) const = default;
};

struct FrameTooSmall {
    std::uint64_t maps = 0, needs = 0;
    bool operator==(const FrameTooSmall&) const = default;
};
struct Protocol {
    std::uint32_t speaks = 0, expects = 0;
    bool operator==(const Protocol&) const = default;
};
using Complaint = std::variant<FrameTooSmall, Protocol>;

struct NotRunning {
    bool operator==(const NotRunning&) const = default;
};
struct Outdated {
    bool operator==(const Outdated&) const = default;
};
struct Unreadable {
    std::string why;
    bool operator==(const Unreadable&) const = default;
};
struct Stale {
    MirrorInfo info;
    bool operator==(const Stale&) const = default;
};
struct Unfit {
    Complaint complaint;
    MirrorInfo info;
    bool operator==(const Unfit&) const = default;
};
struct OtherVersion {
    std::string expected;
    MirrorInfo info;
    bool operator==(const OtherVersion&) const = default;
};
struct Running {
    MirrorInfo info;
    bool operator==(const Running&) const = default;
};
using BridgeStatus = std::variant<NotRunning, Outdated, Unreadable, Stale, Unfit, OtherVersion, Running>;

// Reads the info file in `shm` (and whether the game's physics page is there) as of `now`.
BridgeStatus status(std::string_view expected, const std::filesystem::path& shm,
                    std::chrono::system_clock::time_point now);
BridgeStatus status(std::string_view expected);

}  // namespace ac_core::overlay::bridge
