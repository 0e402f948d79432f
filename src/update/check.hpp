#pragma once
// The once-per-run update check: a background thread reads the published manifest and keeps it
// when it names a newer build with a Linux download; the launcher asks for it every frame.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "core/version.hpp"
#include "src/update/client.hpp"
#include "src/update/manifest.hpp"

namespace kerbwright::update {

struct NothingNewer {};
// A failed check (its sentence), nothing newer, or the newer manifest.
using CheckResult = std::variant<std::string, NothingNewer, Manifest>;

// What the check reads from; the defaults are the program's own.
struct CheckOptions {
    std::string base{WEB_BASE};
    std::string running{ac_core::APP_VERSION};
    std::chrono::milliseconds timeout = TIMEOUT;
};

// Body of the "update-check" thread: reads and judges the manifest; a failure is also written to
// the notes log.
CheckResult check(const CheckOptions& options = {});

}  // namespace kerbwright::update

namespace kerbwright::launcher {

// The check's once-only start and its kept result. The program uses PUBLISHED.
class Published {
public:
    // Starts the check on its first call; returns a copy of the newer manifest once known.
    std::optional<update::Manifest> operator()(const update::CheckOptions& options = {});
    // Whether the check has ended (tests).
    bool settled();

private:
    std::once_flag asked_;
    std::mutex mutex_;
    std::optional<update::CheckResult> held_;
};
extern Published PUBLISHED;

// Asks PUBLISHED: the newer published build, or nothing; never waits for the network.
std::optional<update::Manifest> published();

}  // namespace kerbwright::launcher
