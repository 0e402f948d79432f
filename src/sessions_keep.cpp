/*
 * Keeps the laps of one run in a folder of their own. The folder is created on the first kept lap
 * and named from that lap's date, start time, car and track. Each kept lap is written as its own
 * file, the running count and best time are updated, and session.json is rewritten after every
 * lap, so it always describes the laps written so far. `saved::forget` is called after each lap
 * that reaches the writing step.
 */
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "core/lap_data.hpp"
#include "src/saved.hpp"
#include "src/sessions.hpp"

namespace kerbwright::sessions {

namespace fs = std::filesystem;

namespace {

// Folders already there belong to another session (a second copy, or a restart within the same
// minute): the new one takes the next free name instead of mixing its laps into theirs.
std::optional<fs::path> fresh_folder(const fs::path& root, const std::string& name) {
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) return std::nullopt;
    // Example: if "X" exists, "X-2" then "X-3" are tried, up to "X-999". `mkdir` fails with EEXIST
    // only for a taken name; any other error stops the search.
    for (int n = 1; n <= 999; ++n) {
        auto path = root / (n == 1 ? name : fmt::format("{}-{}", name, n));
        if (::mkdir(path.c_str(), 0777) == 0) return path;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool Store::open_folder(const ac_core::analyzer::LapData& lap) {
    // Once a folder is open, every later lap of this Store goes into it.
    if (dir) return true;
    auto started_now = fmt::format("{} {}", lap.save_date, lap.timestamp.substr(0, 5));
    auto dashed = started_now;
    for (auto& c : dashed)
        if (c == ':') c = '-';
    auto made = fresh_folder(root_, safe(fmt::format("{} {} {}", dashed, lap.car_model, lap.track_name)));
    // On failure `dir` stays empty, so the next lap tries to open a folder again.
    if (!made) return false;
    // `started` keeps the colons; only the folder name uses dashes.
    started = std::move(started_now);
    car = lap.car_model;
    track = lap.track_name;
    dir = std::move(*made);
    return true;
}

void Store::keep(const ac_core::analyzer::LapData& lap) {
    if (!enabled || lap.car_model.empty() || lap.track_name.empty()) return;
    if (!open_folder(lap)) return;
    laps += 1;
    // Only positive times count: with best 0, a 90000 ms lap sets 90000, a later 89000 lowers it,
    // and a 0 lap leaves it.
    if (lap.lap_time_ms > 0 && (best_ms <= 0 || lap.lap_time_ms < best_ms)) best_ms = lap.lap_time_ms;
    // Lap 7 in 91234 ms is kept as "lap-007-91234.json".
    auto name = safe(fmt::format("lap-{:03}-{}", lap.lap_number, lap.lap_time_ms)) + ".json";
    (void)write_beside(*dir / name, lap.to_text());
    auto summary = Summary{started, car, track, laps, best_ms};
    (void)write_beside(*dir / "session.json", ac_core::json::dump_pretty(summary.to_json()));
    saved::forget();
}

}  // namespace kerbwright::sessions
