/*
 * Keeps one record per car and track on disk, named by a hash of the two names, so the next
 * session on the same pair can load what was said before. session_record builds the record from
 * lap times and advice, write stores it atomically under file_name, and read loads it back. read
 * refuses records that cannot be read or parsed, that hold no findings, or that were written by
 * the session doing the reading.
 */
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "core/atomic_file.hpp"
#include "core/followup.hpp"

namespace ac_core::followup::store {

std::uint64_t key_hash(std::string_view car, std::string_view track) {
    // FNV-1a: each byte is XORed in, then the hash is multiplied by the 64-bit prime. The 0x1F
    // byte between the names keeps apart pairs that would join alike, such as ("ab", "c") and
    // ("a", "bc").
    std::uint64_t h = 0xcbf29ce484222325ULL;
    auto eat = [&h](unsigned char b) {
        h ^= b;
        h *= 0x100000001b3ULL;
    };
    for (char c : car) eat(static_cast<unsigned char>(c));
    eat(0x1F);
    for (char c : track) eat(static_cast<unsigned char>(c));
    return h;
}

std::string file_name(std::string_view car, std::string_view track) {
    return fmt::format("{:016x}.json", key_hash(car, track));
}

std::filesystem::path folder(const std::filesystem::path& program_dir) {
    return program_dir / "followup";
}

std::optional<Remembered> read(const std::filesystem::path& dir, std::string_view car,
                               std::string_view track, std::string_view session_started) {
    std::ifstream in(dir / file_name(car, track), std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a stream error (badbit) discards the text here; text that does not form a record is
    // caught by from_text.
    if (in.bad()) return std::nullopt;
    auto record = Remembered::from_text(text);
    if (!record) return std::nullopt;
    // A record whose started equals this session's was written by this session, so it is not a
    // previous session's memory.
    if (record->started == session_started || record->findings.empty()) return std::nullopt;
    return std::move(record).value();
}

Remembered session_record(std::string_view started, std::string_view car, std::string_view track,
                          std::span<const std::int32_t> lap_times,
                          std::span<const Recommendation> live_advice,
                          std::span<const Recommendation> lap_advice) {
    Remembered r;
    r.started = started;
    r.car = car;
    r.track = track;
    // laps counts every entry, including the non-positive times the best-lap scan skips, and
    // best_ms stays 0 when none is positive: {0, 92000, -1, 91500} gives laps 4 and best 91500.
    r.laps = static_cast<std::uint32_t>(lap_times.size());
    for (auto t : lap_times)
        if (t > 0 && (r.best_ms == 0 || t < r.best_ms)) r.best_ms = t;
    // Live advice goes first, so when a live and a lap finding share a component and the top
    // severity, worst_of keeps the live one.
    std::vector<Recommendation> standing(live_advice.begin(), live_advice.end());
    standing.insert(standing.end(), lap_advice.begin(), lap_advice.end());
    r.findings = worst_of(standing);
    return r;
}

Status write(const std::filesystem::path& dir, const Remembered& record) {
    // A missing car or track returns a success Status without touching the disk.
    if (record.car.empty() || record.track.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail_errno(ec.value());
    return atomic_file::write_atomic(dir / file_name(record.car, record.track), record.to_text());
}

}  // namespace ac_core::followup::store
