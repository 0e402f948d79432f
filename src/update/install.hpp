#pragma once
// Self-update: the download of a published build into a file beside the program, checked
// against its digest, and one atomic rename over the program; the running build stays beside it
// as the previous build. And the restart after the window has closed.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/util/result.hpp"
#include "src/update/client.hpp"
#include "src/update/manifest.hpp"

namespace kerbwright::update {

// Set once a downloaded build is in place; start-up reads it after the window has closed.
inline std::atomic<bool> RESTART{false};

// A download without a published size is refused past this many bytes.
inline constexpr std::uint64_t LONGEST_DOWNLOAD = std::uint64_t{512} << 20;

// The program's own path, taken once, the first time this is called: start-up calls it early,
// before any install can move the running file (whose own path then follows the move).
const ac_core::Result<std::filesystem::path>& program_at_start();

// The program path with its extension replaced (added when it has none).
std::filesystem::path beside(const std::filesystem::path& program, std::string_view extension);

struct Policy {
    // The program to replace; program_at_start() when not given.
    std::optional<std::filesystem::path> program;
    // Only https addresses are fetched. Tests allow plain http to 127.0.0.1, and only that.
    bool plain_loopback = false;
    std::uint64_t longest_unsized = LONGEST_DOWNLOAD;
    std::chrono::milliseconds timeout = TIMEOUT;
};

struct Outcome {
    bool installed = false;
    std::string text;
};

// Body of the "update-fetch" thread: fetch, check, put in place. Never throws.
Outcome install(const Download& download, const Policy& policy = {});

// Starts the program at `program` as a new process, without arguments and without waiting.
ac_core::Status restart(const std::filesystem::path& program);
// After the window has closed: when RESTART is set, starts the program path taken at start-up.
ac_core::Status restart_if_updated();

}  // namespace kerbwright::update

namespace kerbwright::launcher {

// The install's state as the notice reads it. The program uses INSTALLER.
struct Installer {
    std::atomic<bool> busy{false};
    std::mutex mutex;
    std::optional<update::Outcome> said;
    // When the window first showed a successful install (the notice's clock, seconds).
    std::optional<double> succeeded;
    // Starts the "update-fetch" thread running `body`; throws when it cannot. A named, guarded
    // detached thread when empty.
    std::function<void(std::function<void()> body)> spawner;

    std::optional<update::Outcome> outcome();
    // Sets busy and starts the "update-fetch" thread; a thread that cannot start ends the
    // install at once with a failure.
    void start(update::Download download, update::Policy policy = {});
};
extern Installer INSTALLER;

}  // namespace kerbwright::launcher
