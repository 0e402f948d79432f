#pragma once
// The driver's fastest valid lap for every car, track and layout, kept in `records.json`, and a
// built-in table of reference times for well-known combinations.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/strict.hpp"

namespace ac_core::records {

struct TrackRecord {
    std::string car_id;
    std::string track_name;
    std::string track_config;
    std::int32_t time_ms = 0;
    std::string driver_name;
    std::string date;
    std::string source;

    bool operator==(const TrackRecord&) const = default;

    json::Value to_json() const;
    static Result<TrackRecord> from_json(const json::Value& v);
};

// "car|track|config", unchanged.
std::string record_key(std::string_view car, std::string_view track, std::string_view config);

// Today's local date, "%Y-%m-%d".
std::string today(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

inline constexpr std::uintmax_t MAX_FILE_BYTES = 10485760;

class RecordManager {
public:
    // The file is `records.json` in the program directory; it is read at once.
    explicit RecordManager(const std::filesystem::path& program_dir);
    RecordManager();

    // Re-reads the file. A missing file means no records; a file that cannot be read or parsed
    // leaves the records as they were and is set aside as records.json.bak before the next save
    // replaces it. A bad record is skipped; the others load.
    void load();
    // Keeps the record when its key is new or it is strictly faster, then saves.
    bool submit(const TrackRecord& record);
    void save();
    std::optional<TrackRecord> best_for(std::string_view car, std::string_view track,
                                        std::string_view config) const;

    const std::map<std::string, TrackRecord>& records() const { return records_; }
    std::size_t count() const { return records_.size(); }
    const std::filesystem::path& path() const { return path_; }
    const std::map<std::string, std::int32_t>& world_records() const { return world_records_; }

private:
    bool load_file();

    std::filesystem::path path_;
    std::map<std::string, TrackRecord> records_;
    std::map<std::string, std::int32_t> world_records_;
    // The file on disk holds something the records in memory do not: keep it before replacing it.
    bool set_aside_ = false;
};

}  // namespace ac_core::records
