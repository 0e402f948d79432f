#pragma once
// The game's own log for the problem report: the newest ".txt" file of its logs folder, and the
// tail of it that goes with the report.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "src/report/report.hpp"

namespace kerbwright::report {

inline constexpr std::size_t LOG_TAIL_BYTES = 60'000;

struct FoundLog {
    std::filesystem::path path;
    std::string name;  // shown name
    std::uintmax_t size = 0;
};

// "Assetto Corsa/logs" under the host's Documents folder, then under the Documents folder of
// the game's Proton prefix; a folder that cannot be found is left out.
std::vector<std::filesystem::path> log_folders(
    const std::optional<std::filesystem::path>& host_documents,
    const std::optional<std::filesystem::path>& proton_documents);
// The same from this machine's folders.
std::vector<std::filesystem::path> log_folders();

// Whether a file name counts as a log: a stem, then ".txt" in any letter case.
bool is_log_name(const std::string& name);

// The newest log of the folders; of equal times the first found wins.
std::optional<FoundLog> newest_log(const std::vector<std::filesystem::path>& folders);

// The log's last 60,000 bytes as text, from a line start when it was cut; nothing when it
// cannot be read or holds only white space. Only the tail is read from disk.
std::optional<GameLog> attach(const FoundLog& log);

}  // namespace kerbwright::report
