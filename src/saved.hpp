#pragma once
// The saved-lap list: every lap file that can serve as a reference lap, the saved-laps folder
// first, then the stored sessions' laps, newest first. The window reads a cached copy that a
// background thread refreshes.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace kerbwright::saved {

using Paths = std::vector<std::filesystem::path>;

// Reads the list now; blocks for as long as that takes.
Paths from_disk();
Paths from_disk(const std::filesystem::path& app_dir);

// A copy of the list: read in the foreground when empty, else refreshed in the background (a
// thread named "saved-laps") once the copy is 2 s old; a fresh list shows from the next call.
class Cache {
public:
    using Clock = std::chrono::steady_clock;
    explicit Cache(std::function<Paths()> read, std::function<Clock::time_point()> now = Clock::now);

    Paths cached();
    void forget();
    // Whether a background re-read is running.
    bool reading() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// The process-wide cache over `from_disk()`.
Paths cached();
void forget();

}  // namespace kerbwright::saved
