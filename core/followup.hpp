#pragma once
// What the engineer said about a car at a track, kept from one session to the next, and the
// comparison of what it says now with what it said then.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/recommendation.hpp"

namespace ac_core::followup {

using engineer::Parameter;
using engineer::Recommendation;
using engineer::Severity;

struct Said {
    std::string component;
    std::string category;
    Severity severity = Severity::Info;
    std::string message;
    std::vector<Parameter> parameters;

    bool operator==(const Said&) const = default;

    json::Value to_json() const;
    static Result<Said> from_json(const json::Value& v);
};

struct Remembered {
    std::string started;
    std::string car;
    std::string track;
    std::uint32_t laps = 0;
    std::int32_t best_ms = 0;
    std::vector<Said> findings;

    bool operator==(const Remembered&) const = default;

    json::Value to_json() const;
    std::string to_text() const;
    static Result<Remembered> from_json(const json::Value& v);
    static Result<Remembered> from_text(std::string_view text);
};

enum class Kind { Gone, Better, Same, Worse, New };

struct Change {
    std::string component;
    std::string category;
    std::optional<Said> before;
    std::optional<Said> after;
    Kind kind = Kind::Same;
};

struct Report {
    std::vector<Change> changes;
    std::optional<std::int32_t> best_delta_ms;
};

// One finding per component (letters compared without case), the first of the most severe.
std::vector<Said> worst_of(std::span<const Recommendation> recommendations);
Report compare(const Remembered& remembered, std::span<const Said> current,
               std::int32_t best_now_ms);

}  // namespace ac_core::followup

namespace ac_core::followup::store {

using followup::Remembered;

// "{:016x}.json" of the FNV-1a 64-bit hash of car, 0x1F, track.
std::uint64_t key_hash(std::string_view car, std::string_view track);
std::string file_name(std::string_view car, std::string_view track);
// The `followup` folder inside the program directory.
std::filesystem::path folder(const std::filesystem::path& program_dir);

// The memory of the last session on this car and track: absent when missing, unreadable, not a
// whole record, written by this very session, or with no findings.
std::optional<Remembered> read(const std::filesystem::path& folder, std::string_view car,
                               std::string_view track, std::string_view session_started);

// The record of the session so far: the fastest positive lap, and the worst of the standing
// live advice followed by the lap advice.
Remembered session_record(std::string_view started, std::string_view car, std::string_view track,
                          std::span<const std::int32_t> lap_times,
                          std::span<const Recommendation> live_advice,
                          std::span<const Recommendation> lap_advice);

// Writes the record under its car and track; nothing when either is empty.
Status write(const std::filesystem::path& folder, const Remembered& record);

}  // namespace ac_core::followup::store
