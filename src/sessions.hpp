#pragma once
// Session folders: every finished lap of a run kept on disk beside a small session.json.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/strict.hpp"
#include "core/util/result.hpp"

namespace ac_core::analyzer {
struct LapData;
}

namespace kerbwright::sessions {

struct Summary {
    std::string started;
    std::string car;
    std::string track;
    std::uint64_t laps = 0;
    std::int32_t best_ms = 0;

    static ac_core::Result<Summary> from_json(const ac_core::json::Value& v);
    ac_core::json::Value to_json() const;
    // "1:23.456", or an em dash when there is no positive time.
    static std::string best(std::int32_t ms);

    friend bool operator==(const Summary&, const Summary&) = default;
};

// app_dir/sessions; creates nothing.
std::filesystem::path root();
std::filesystem::path root(const std::filesystem::path& app_dir);

// Every character but ASCII letters, digits, '-' and ' ' becomes one '-'.
std::string safe(std::string_view text);

// Writes `bytes` beside `path` under the extension "writing", then renames it over `path`.
ac_core::Status write_beside(const std::filesystem::path& path, std::string_view bytes);

class Store {
public:
    explicit Store(bool enabled, std::filesystem::path root = sessions::root())
        : enabled(enabled), root_(std::move(root)) {}

    // Keeps one finished lap; every failure is silent.
    void keep(const ac_core::analyzer::LapData& lap);

    std::string started;
    std::string car;
    std::string track;
    std::uint64_t laps = 0;
    std::int32_t best_ms = 0;
    std::optional<std::filesystem::path> dir;
    bool enabled;

private:
    bool open_folder(const ac_core::analyzer::LapData& lap);

    std::filesystem::path root_;
};

// One stored session read back.
struct Kept {
    Summary summary;
    std::filesystem::path path;

    // The session's lap files, highest file name first.
    std::vector<std::filesystem::path> laps() const;
};

// The stored sessions, newest first; empty when there are none or the folder is unreadable.
std::vector<Kept> list();
std::vector<Kept> list(const std::filesystem::path& root);

}  // namespace kerbwright::sessions
