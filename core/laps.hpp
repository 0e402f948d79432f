#pragma once
// A folder of lap files, one lap a file, named by car, track, lap time and the moment of saving.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lap_data.hpp"

namespace ac_core::laps {

struct SavedLap {
    std::string name;
    std::filesystem::path path;

    bool operator==(const SavedLap&) const = default;
};

// A text fit for a file name: letters, digits, "-" and "." stay, any other run becomes one "_".
std::string safe(std::string_view text);

// "{car}_{track}_{m}-{ss}-{mmm}_{%Y%m%d-%H%M%S}" in local time.
std::string stem(const analyzer::LapData& lap, std::chrono::system_clock::time_point when);

struct SaveOptions {
    // Runs just before the written file is put in place under `target`; lets a test take the
    // name at the worst moment.
    std::function<void(const std::filesystem::path& target)> before_place;
};

class LapStore {
public:
    explicit LapStore(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // The `saved_laps` folder inside the program directory.
    static LapStore in_program_dir(const std::filesystem::path& program_dir) {
        return LapStore(program_dir / "saved_laps");
    }

    const std::filesystem::path& folder() const { return folder_; }

    // Never replaces an existing file: a taken name moves on to "-2", "-3", … The file is only
    // reported once it reads back as a lap.
    Result<std::filesystem::path> save(
        const analyzer::LapData& lap,
        std::chrono::system_clock::time_point when = std::chrono::system_clock::now(),
        const SaveOptions& options = {}) const;

    // Newest first; equal times by name.
    std::vector<SavedLap> list() const;

private:
    std::filesystem::path folder_;
};

}  // namespace ac_core::laps
